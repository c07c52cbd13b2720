#include "service/service_texts.h"

#include "core/site_index.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
#include "text/text_helpers.h"

namespace velkado {

std::u16string ProductCode() { return RevealProgramText(TEXT_PRODUCT_NAME) + u"_" + NumberText(SITE_JD); }

std::u16string UpdateNoticeText() { return RevealProgramText(MSG_UPDATE_NOTICE); }

std::u16string UpToDateCaption() { return RevealProgramText(CAPTION_UP_TO_DATE); }

std::u16string NoConfigCaption() { return RevealProgramText(CAPTION_NO_CONFIG); }

}  // namespace velkado
