#include "service/service_texts.h"

#include "core/site_index.h"
#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {

std::u16string ProductCode() {
  static constexpr char16_t kName[] = u"3D202473296C29";
  return RevealProgramText(kName) + u"_" + NumberText(SITE_JD);
}

std::u16string UpdateNoticeText() {
  return RevealProgramText(
      u"FCE787CE98CAF6E4F3EC98914ACED894A98BBD94E4F384EF91F7904BCEB481ADF4EA9CCBEC87F8C29E9FFB859CF1FEB297B5F9E9E5E78FCE8A86");
}

std::u16string UpToDateCaption() { return RevealProgramText(u"999482DF9FE696C042CDB48A8E"); }

std::u16string NoConfigCaption() { return RevealProgramText(u"85F18CC480A9F3C187B6EDF3"); }

}  // namespace velkado
