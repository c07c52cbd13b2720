#pragma once
// The one key text that reveals every protected text of the program (messages, addresses,
// markers). It hides wordings from a casual look at the binary; it guards no secret.
#include <string>
#include <string_view>

namespace velkado {

inline constexpr std::u16string_view PROGRAM_KEY =
    u"春风拂过江南的小镇，河边的垂柳抽出了嫩绿的新芽，孩子们在石桥上追逐嬉戏，老人坐在门前晒着太阳，"
    u"远处传来悠扬的笛声，炊烟从屋顶上袅袅升起，一切都显得那样宁静而美好。";

// RevealText with the program's key.
std::u16string RevealProgramText(std::u16string_view protectedText);
// ProtectText with the program's key (for tools and tests; the program itself only reveals).
std::u16string ProtectProgramText(std::u16string_view text);

}  // namespace velkado
