#include "support/script_built_pages.h"

#include <string_view>

namespace velkado::test {
namespace {

// The page with @BELOW@, @DATA_CALL@, @DESCRIPTION_CALL@ and @AT_LOAD@ to fill in.
constexpr char kProductPage[] = R"html(<!DOCTYPE html><html><head><title>京东</title></head><body>
<div id="spec-list"></div><div style="height:@BELOW@px"></div><div id="J-detail-content"></div>
<script>
fetch('@DATA_CALL@')
  .then(function (r) { return r.json(); })
  .then(function (d) {
    document.title = d.data.skuHeadVO.skuTitle + ' - 京东';
    d.data.mainImageVO.carouselArea.forEach(function (item) {
      var img = document.createElement('img');
      img.src = item.imageUrl;
      document.getElementById('spec-list').appendChild(img);
    });
  });
var description = null;
function askDescription() {
  description = [];
  var x = new XMLHttpRequest();
  x.open('GET', '@DESCRIPTION_CALL@');
  x.onload = function () {
    var re = /data-lazyload="([^"]+)"/g, m, html = JSON.parse(x.responseText).data.graphicContent;
    while ((m = re.exec(html))) description.push(m[1]);
  };
  x.send();
}
@AT_LOAD@
window.addEventListener('scroll', function () {
  if (description === null) {
    askDescription();
    return;
  }
  var shown = document.querySelectorAll('#J-detail-content img').length;
  if (shown < description.length) {
    var img = document.createElement('img');
    img.setAttribute('data-lazyload', description[shown]);
    document.getElementById('J-detail-content').appendChild(img);
  }
});
</script></body></html>)html";

void Fill(std::string& text, std::string_view mark, const std::string& value) {
  text.replace(text.find(mark), mark.size(), value);
}

}  // namespace

std::string ScriptBuiltProductPage(const ScriptBuiltPage& page) {
  std::string html = kProductPage;
  Fill(html, "@BELOW@", std::to_string(page.descriptionBelowPx));
  Fill(html, "@DATA_CALL@", page.dataCall);
  Fill(html, "@DESCRIPTION_CALL@", page.descriptionCall);
  Fill(html, "@AT_LOAD@", page.asked == DescriptionAsked::AsThePageLoads ? "askDescription();" : "");
  return html;
}

}  // namespace velkado::test
