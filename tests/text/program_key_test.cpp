#include <gtest/gtest.h>

#include "text/code_page.h"
#include "text/program_key.h"

namespace velkado {
namespace {

TEST(ProgramKey, OneSentenceOf81CharactersThatRevealsWhatItProtects) {
  EXPECT_EQ(PROGRAM_KEY.size(), 81u);
  EXPECT_EQ(ToGbk(std::u16string(PROGRAM_KEY)).size(), 162u);  // every character is a two-byte GBK one
  for (const std::u16string text : {u"请输入以 http:// 开头的商品网址", u"item.jd.com", u"主图_1\t\r\n"})
    EXPECT_EQ(RevealProgramText(ProtectProgramText(text)), text);
}

}  // namespace
}  // namespace velkado
