/*
 * Decides from the fetched record whether a newer version is announced: if so it shows the update,
 * opens its page and ends the process, otherwise it only sets the window's notice. Missing fields
 * read as empty text, so an empty record fails the address check and ends in the notice.
 */
#include "service/version_check.h"

#include <chrono>
#include <thread>

#include "core/window_ops.h"
#include "service/service_results.h"
#include "service/service_texts.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

bool StartsWithFoldingAz(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && EqualFoldingAz(text.substr(0, prefix.size()), prefix);
}

std::u16string Field(const ServiceResults& results, std::size_t index) {
  return index < results.record.size() ? results.record[index] : std::u16string();
}

}  // namespace

bool IsWebAddress(const std::u16string& address) {
  std::size_t schemeLength = 0;
  if (StartsWithFoldingAz(address, u"http://")) schemeLength = 7;
  else if (StartsWithFoldingAz(address, u"https://")) schemeLength = 8;
  if (schemeLength == 0 || address.size() == schemeLength || address[schemeLength] == u'/') return false;
  for (const char16_t c : address) {
    if (c <= u' ' || c == u'\x7F') return false;
  }
  return true;
}

bool RunVersionCheck(WindowOps& window, const ServiceResults& results, const std::function<void(int)>& endProcess) {
  std::u16string announced = u"版本号：" + Field(results, 0);
  CutBack(announced, u"#");
  const std::u16string updateAddress = Field(results, 1);

  // The address comes from the network: anything but a web page is not opened, and then there
  // is no update to go to either.
  if (announced > std::u16string(kLocalVersionText) && IsWebAddress(updateAddress)) {
    window.ShowUpdateLink();
    window.ShowMessage(UpdateNoticeText());
    window.OpenAddress(updateAddress);
    // endProcess may leave at once, so the notice and the opened page get a second first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (endProcess) endProcess(0);
    return true;
  }

  // A newer version whose address was refused gets the up-to-date caption too. Service 1 and
  // document 2 end the notice in 1_2.
  const std::u16string caption = results.record.empty() ? NoConfigCaption() : UpToDateCaption();
  window.SetServiceNotice(caption + u"\tSrv Info:" + NumberText(results.serviceNumber) + u"_" +
                          NumberText(results.documentNumber));
  return false;
}

}  // namespace velkado
