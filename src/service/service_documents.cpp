#include "service/service_documents.h"

#include "service/service_markers.h"
#include "text/code_page.h"
#include "text/program_key.h"

namespace velkado {
namespace {

// Protected list text is wrapped at this width; the program strips the line breaks.
constexpr std::size_t kHexLineWidth = 64;

bool Fits(const std::u16string& text, const char* what, const std::vector<std::u16string>& forbidden,
          std::string& error) {
  // Protected texts travel as GBK bytes: a zero or a character GBK lacks would come back altered.
  if (text.find(u'\0') != std::u16string::npos || FromCodePage(ToGbk(text), CP_GBK) != text) {
    error = std::string(what) + " \"" + ToUtf8(text) + "\" holds a character GBK cannot carry";
    return false;
  }
  for (const std::u16string& f : forbidden) {
    if (!f.empty() && text.find(f) != std::u16string::npos) {
      error = std::string(what) + " \"" + ToUtf8(text) + "\" holds \"" + ToUtf8(f) + "\"";
      return false;
    }
  }
  return true;
}

std::vector<std::u16string> AllMarkers(const ServiceMarkers& m) {
  return {m.addressStart, m.addressEnd, m.listMark,   m.listStart, m.listSeparator,
          m.recordStart,  m.recordEnd,  m.sitesStart, m.sitesEnd};
}

std::string Wrapped(const std::u16string& hex) {
  const std::string ascii = ToUtf8(hex);
  std::string out;
  for (std::size_t i = 0; i < ascii.size(); i += kHexLineWidth) out += ascii.substr(i, kHexLineWidth) + "\n";
  return out;
}

// The list section: the protected list between the list-section start and the list mark.
bool ListSection(const std::vector<std::u16string>& listedAddresses, std::string& section, std::string& error) {
  const ServiceMarkers markers = RevealServiceMarkers();
  if (listedAddresses.empty()) {
    error = "the address list is empty";
    return false;
  }
  std::u16string list;
  for (const std::u16string& address : listedAddresses) {
    if (address.empty()) {
      error = "an empty listed address";
      return false;
    }
    if (!Fits(address, "listed address", {markers.listSeparator, u"\r", u"\n"}, error)) return false;
    list += address + markers.listSeparator;  // the piece after the last separator is unused
  }
  section = ToUtf8(markers.listStart) + "\n" + Wrapped(ProtectProgramText(list)) + ToUtf8(markers.listMark);
  return true;
}

std::string StageOnePage(const std::string& addressSection) {
  const ServiceMarkers markers = RevealServiceMarkers();
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>velkado</title></head><body>\n" +
         ToUtf8(markers.addressStart) + addressSection + ToUtf8(markers.addressEnd) + "\n</body></html>\n";
}

}  // namespace

bool MakeStageOneDocument(const std::vector<std::u16string>& listedAddresses, std::string& document,
                          std::string& error) {
  std::string section;
  if (!ListSection(listedAddresses, section, error)) return false;
  document = StageOnePage(ToUtf8(RevealServiceMarkers().listMark) + section);
  return true;
}

bool MakeStageOnePointer(const std::u16string& listAddress, std::string& document, std::string& error) {
  const ServiceMarkers markers = RevealServiceMarkers();
  if (listAddress.empty() || listAddress.starts_with(markers.listMark)) {
    error = "the list document's address is empty or starts with the list mark";
    return false;
  }
  if (!Fits(listAddress, "list address", AllMarkers(markers), error)) return false;
  document = StageOnePage(ToUtf8(listAddress));
  return true;
}

bool MakeListDocument(const std::vector<std::u16string>& listedAddresses, std::string& document, std::string& error) {
  std::string section;
  if (!ListSection(listedAddresses, section, error)) return false;
  document = section + "\n";
  return true;
}

bool MakeStageTwoDocument(const std::vector<std::u16string>& record, const std::vector<std::u16string>& sites,
                          std::string& document, std::string& error) {
  const ServiceMarkers markers = RevealServiceMarkers();
  if (record.size() != 7) {
    error = "the record needs exactly 7 fields, not " + std::to_string(record.size());
    return false;
  }
  // A section without "|" reads as an empty list, so one name cannot be carried alone.
  if (sites.size() < 2) {
    error = "the site list needs at least two names";
    return false;
  }
  std::vector<std::u16string> forbidden = AllMarkers(markers);
  forbidden.push_back(u"|");
  forbidden.push_back(u"\\\n");  // the reader turns it into a bare line feed
  std::u16string payload = markers.recordStart;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (!Fits(record[i], "record field", forbidden, error)) return false;
    payload += (i ? u"|" : u"") + record[i];
  }
  payload += markers.recordEnd + markers.sitesStart;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (!Fits(sites[i], "site name", forbidden, error)) return false;
    payload += (i ? u"|" : u"") + sites[i];
  }
  payload += markers.sitesEnd;
  document = StageTwoBytes(payload);
  return true;
}

std::string StageTwoBytes(const std::u16string& payload) { return ToUtf8(ProtectProgramText(payload)) + "O\n"; }

}  // namespace velkado
