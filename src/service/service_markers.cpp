#include "service/service_markers.h"

#include "text/protected_text.h"

namespace velkado {
namespace {

// A scrambled marker and the shift pair that turns it back into the plain marker.
struct ScrambledMarker {
  const char16_t* text;
  int a;
  int b;
};

std::u16string Unscramble(const ScrambledMarker& marker) { return ShiftBytes(marker.text, marker.a, marker.b); }

}  // namespace

ServiceMarkers RevealServiceMarkers() {
  static constexpr ScrambledMarker kAddressStart{u"2mc3[_`o<", 10, -1};
  static constexpr ScrambledMarker kAddressEnd{u"/%og9cil}L", 13, -3};
  static constexpr ScrambledMarker kListMark{u";l_^3", -24, 2};
  static constexpr ScrambledMarker kListStart{u"7rh8kitvA", 5, -1};
  static constexpr ScrambledMarker kListSeparator{u"c][", -39, 5};
  static constexpr ScrambledMarker kCodePlaceholder{u"VPD;F::Q", 37, 1};
  static constexpr ScrambledMarker kRecordStart{u"#c^3qjnO", 25, -6};
  static constexpr ScrambledMarker kRecordEnd{u"E7}q?vhe?", -9, 1};
  static constexpr ScrambledMarker kSitesStart{u"$b[.keti{J", 24, -4};
  static constexpr ScrambledMarker kSitesEnd{u"4)ri:umzm}J", 8, -2};

  ServiceMarkers markers;
  markers.addressStart = Unscramble(kAddressStart);
  markers.addressEnd = Unscramble(kAddressEnd);
  markers.listMark = Unscramble(kListMark);
  markers.listStart = Unscramble(kListStart);
  markers.listSeparator = Unscramble(kListSeparator);
  markers.codePlaceholder = Unscramble(kCodePlaceholder);
  markers.recordStart = Unscramble(kRecordStart);
  markers.recordEnd = Unscramble(kRecordEnd);
  markers.sitesStart = Unscramble(kSitesStart);
  markers.sitesEnd = Unscramble(kSitesEnd);
  return markers;
}

}  // namespace velkado
