// Splits any command-line text by the Windows rule and into file and switch entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/kv_const.h"
#include "support/kv_parameter.h"
#include "support/kv_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pgn2dots::support;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  std::vector<std::u16string> words = SplitCommandLine(text);
  if (words.size() < 2) return 0;  // an empty list would mean this process's own arguments
  words.erase(words.begin());
  for (const bool start_only : {false, true}) {
    const TParamClass params(words, TCharSet{u'/'}, true, start_only);
    for (std::int32_t i = 1; i <= params.DateienCount(); ++i) {
      const std::u16string entry = params.GetDateien(i);
      if (entry.empty() || IsBlank(entry.front()) || IsBlank(entry.back())) __builtin_trap();
      if (!start_only && entry.find(u'/') != std::u16string::npos) __builtin_trap();
    }
    for (std::int32_t i = 1; i <= params.ParameterCount(); ++i) {
      const std::u16string entry = params.GetParameter(i);
      if (entry.empty() || entry.front() != u'/' || IsBlank(entry.back())) __builtin_trap();
    }
    if (!params.GetDateien(0).empty() ||
        !params.GetParameter(params.ParameterCount() + 1).empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
