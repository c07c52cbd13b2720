#include "service/service_texts.h"

#include "core/site_index.h"
#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {

std::vector<std::u16string> BuiltInServiceAddresses() {
  static constexpr const char16_t* kAddresses[] = {
      u"23313C683B32692D21345C1E3C5E43354B69337D20542F4D3A572E694D732D64387C4E1B58425A1D224F42",
      u"23313C683B32692D21345C02644D4A32416C383C6B493641274B2723117438773E7D4B4414475B54644B474D1123346E353E",
      u"23313C6872276975352515462F57443F4E6272363D4D2350265E64354A663E62397911575D431347324F",
  };
  std::vector<std::u16string> addresses;
  for (const char16_t* text : kAddresses) addresses.push_back(RevealProgramText(text));
  return addresses;
}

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
