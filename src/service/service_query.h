#pragma once
// The addresses the exchange requests: a document's address with the query keys f, t, m and s.
#include <string>

namespace velkado {

// True when the address holds a "?" after its first character; a query then gets "&" in front.
bool HoldsQuery(const std::u16string& address);

// A service address with "f=T&t=<t>" appended.
std::u16string StageOneAddress(const std::u16string& serviceAddress, const std::u16string& t);

// A listed address with every `placeholder` replaced by `productCode`, "f=T&t=<t>&m=&s=16"
// appended, and every ".htm?" turned into ".php?".
std::u16string StageTwoAddress(const std::u16string& listedAddress, const std::u16string& placeholder,
                               const std::u16string& productCode, const std::u16string& t);

}  // namespace velkado
