#include "service/stub_service.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "service/service_documents.h"

namespace velkado::test {
namespace {

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

StubService::StubService() {
  server_.SetFallback([this](const ReceivedRequest& request) {
    std::lock_guard lock(mutex_);
    const auto it = replies_.find(PathOf(request.target));
    return it != replies_.end() ? it->second : HttpReply(404, "Not Found", "no such document");
  });
}

std::u16string StubService::Address(std::string_view path) const { return Wide(server_.Url(path)); }

void StubService::Serve(const std::string& path, std::string document, std::string extraHeaderLines) {
  ServeReply(path, HttpReply(200, "OK", std::move(document), std::move(extraHeaderLines)));
}

void StubService::ServeReply(const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<std::string> StubService::TargetsOf(std::string_view path) const {
  server_.WaitUntilIdle();
  std::vector<std::string> targets;
  for (const ReceivedRequest& request : server_.Requests()) {
    if (PathOf(request.target) == path) targets.push_back(request.target);
  }
  return targets;
}

std::vector<std::u16string> Record(const std::u16string& version) {
  return {version, kUpdatePage, u"field 2", u"field 3", u"", u"field 5", u"field 6"};
}

std::vector<std::u16string> SiteNames() {
  return {u"QQ空间/QQ群", u"百度相册", u"网易相册", u"人人相册", u"新浪微博", u"56相册",
          u"POCO",        u"又拍",     u"51相册",   u"ZOL",      u"PChome",   u"淘宝",
          u"Moko",        u"宝宝树",   u"太平洋",   u"虎扑",     u"京东"};
}

std::string StageOne(const std::vector<std::u16string>& listedAddresses) {
  std::string document, error;
  EXPECT_TRUE(MakeStageOneDocument(listedAddresses, document, error)) << error;
  return document;
}

std::string StageTwo(const std::vector<std::u16string>& record, const std::vector<std::u16string>& sites) {
  std::string document, error;
  EXPECT_TRUE(MakeStageTwoDocument(record, sites, document, error)) << error;
  return document;
}

std::u16string RefusedAddress(std::string_view path) { return Wide(ClosedPortUrl(path)); }

std::string QueryValue(std::string_view target, std::string_view key) {
  const auto query = target.find('?');
  if (query == std::string_view::npos) return {};
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    const std::string_view item = rest.substr(0, rest.find('&'));
    if (item.substr(0, item.find('=')) == key && item.find('=') != std::string_view::npos)
      return std::string(item.substr(item.find('=') + 1));
    if (item.size() == rest.size()) break;
    rest.remove_prefix(item.size() + 1);
  }
  return {};
}

}  // namespace velkado::test
