#include "service/stage_replies.h"

#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::size_t kRecordFields = 7;

void StripLineBreaks(std::u16string& text) {
  std::erase(text, u'\r');
  std::erase(text, u'\n');
}

}  // namespace

std::u16string StageOneSection(const std::u16string& reply, const ServiceMarkers& markers) {
  std::u16string cut = TextBetween(reply, markers.addressStart, markers.addressEnd);
  StripLineBreaks(cut);
  return cut;
}

std::vector<std::u16string> ListedAddressesIn(const std::u16string& listText, const ServiceMarkers& markers) {
  std::u16string list = TextBetween(listText, markers.listStart, markers.listMark);
  StripLineBreaks(list);
  list = RevealProgramText(list);

  std::vector<std::u16string> pieces;
  if (SplitText(list, markers.listSeparator, pieces) == 0) return {};
  pieces.pop_back();  // what follows the last separator is not an address
  if (pieces.size() > kMaxListedAddresses) pieces.resize(kMaxListedAddresses);
  return pieces;
}

bool ReadStageTwoReply(std::u16string reply, const ServiceMarkers& markers, std::vector<std::u16string>& record,
                       std::vector<std::u16string>& siteList) {
  record.clear();
  // The protected payload ends at the first "O", a letter no hex digit uses.
  if (reply.find(u'O', 1) == std::u16string::npos) return false;
  reply.resize(reply.find(u'O'));
  const std::u16string payload = RevealProgramText(reply);

  std::u16string recordText = TextBetween(payload, markers.recordStart, markers.recordEnd);
  ReplaceAll(recordText, u"\\\n", u"\n");
  SplitText(recordText, u"|", record);
  if (record.size() != kRecordFields) return false;

  const std::u16string sites = TextBetween(payload, markers.sitesStart, markers.sitesEnd);
  if (sites.empty()) return false;
  SplitText(sites, u"|", siteList);
  return true;
}

}  // namespace velkado
