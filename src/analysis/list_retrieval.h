#pragma once
// The retrieval of a list of products: read ahead, listed in list order, a failed product left as
// a row with its reason; no modal box.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/retrieval_result.h"

namespace velkado {

class RunContext;

struct ProductTally;

// A product of a list that the save folder's record has as done.
inline constexpr char16_t kDoneBefore[] = u"已下载，跳过";

// "共N个商品：成功X个，失败Y个", and ",已下载跳过Z个" / "，未读取W个" when there are such.
std::u16string ProductTallyText(const ProductTally& tally);

// "[i/N] <title> … <n>张" for a product read, "[i/N] <address> … <reason>" for one that failed.
std::u16string ProductLineText(std::size_t position, std::size_t count, const std::u16string& what,
                               const std::u16string& outcome);

// Lists the albums of every product of `products` (desktop addresses) in order, between the
// retrieval's Begin/EndRetrievalUi; leaves the tally in state.products. A product the record of
// state.listSaveFolder has as done is a row, not read; after a wall nobody passed, every product
// not read yet is a row and in state.unreadProducts. The albums to download
// are those listed from products that were read; `listed`, when given, is handed each read
// product's albums as soon as they are listed, on the retrieval's thread.
RetrievalResult RetrieveProductList(RunContext& context, const std::vector<std::u16string>& products,
                                    const std::function<void(const std::vector<std::int32_t>&)>& listed = {});

}  // namespace velkado
