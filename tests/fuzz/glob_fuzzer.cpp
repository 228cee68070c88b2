// Glob matching against a plain reference matcher written from the rules in support/glob.hpp.
//
// Input: a length byte, then the pattern (that many bytes, modulo 33), then the text. Both stay
// short so the reference, which tries every split, stays fast.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "support/glob.hpp"

namespace corvane {
namespace {

using fuzz::check;

constexpr std::size_t kMaxPattern = 32;
constexpr std::size_t kMaxText = 48;

// A character: a code point, or a byte that is not part of a valid UTF-8 sequence.
struct Char {
  bool codePoint = true;
  char32_t value = 0;

  bool operator==(const Char&) const = default;
  bool is(char32_t c) const { return codePoint && value == c; }
};

// RFC 3629: shortest form only, no surrogates, nothing above U+10FFFF; every byte that does not
// start such a sequence is a character of its own, and decoding goes on at the next byte.
std::vector<Char> decode(std::string_view bytes) {
  std::vector<Char> out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byteAt(i);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC0 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 0;
    char32_t value = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byteAt(i + k) & 0xC0) == 0x80;
      value = value << 6 | (byteAt(i + k) & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && value >= shortest[length] && value <= 0x10FFFF &&
            (value < 0xD800 || value > 0xDFFF);
    if (valid) {
      out.push_back({true, value});
      i += length;
    } else {
      out.push_back({false, lead});
      ++i;
    }
  }
  return out;
}

struct Item {
  enum class Kind { Literal, AnyOne, AnyRun, Class } kind = Kind::Literal;
  Char literal;
  bool negated = false;
  std::vector<Char> members;                          // single characters
  std::vector<std::pair<char32_t, char32_t>> ranges;  // code points, inclusive

  bool matches(const Char& c) const {
    if (kind == Kind::AnyOne) return true;
    if (kind == Kind::Literal) return c == literal;
    bool inClass = false;
    for (const Char& member : members) inClass = inClass || member == c;
    for (const auto& [low, high] : ranges)
      inClass = inClass || (c.codePoint && low <= c.value && c.value <= high);
    return inClass != negated;
  }
};

// "[", an optional "!" or "^", then members up to the first "]" that is not the first member. A
// member is "x" or a range "x-y"; a range joins two code points, so one with a byte that is not
// UTF-8 at either end is read as its three characters. Without a closing "]" the "[" is literal.
std::vector<Item> parse(const std::vector<Char>& p) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < p.size();) {
    Item item;
    item.literal = p[i];
    if (p[i].is(U'*')) {
      item.kind = Item::Kind::AnyRun;
    } else if (p[i].is(U'?')) {
      item.kind = Item::Kind::AnyOne;
    } else if (p[i].is(U'[')) {
      std::size_t first = i + 1;
      const bool negated = first < p.size() && (p[first].is(U'!') || p[first].is(U'^'));
      if (negated) ++first;
      std::size_t close = first + 1;
      while (close < p.size() && !p[close].is(U']')) ++close;
      if (close < p.size()) {
        item.kind = Item::Kind::Class;
        item.negated = negated;
        for (std::size_t k = first; k < close;) {
          if (k + 2 < close && p[k + 1].is(U'-') && p[k].codePoint && p[k + 2].codePoint) {
            item.ranges.emplace_back(p[k].value, p[k + 2].value);
            k += 3;
          } else {
            item.members.push_back(p[k]);
            ++k;
          }
        }
        items.push_back(std::move(item));
        i = close + 1;
        continue;
      }
    }
    items.push_back(std::move(item));
    ++i;
  }
  return items;
}

// Tries every way to split the text; remembers the pairs it has settled so stars stay cheap.
class Reference {
 public:
  Reference(std::vector<Item> items, std::vector<Char> text)
      : items_(std::move(items)),
        text_(std::move(text)),
        memo_((items_.size() + 1) * (text_.size() + 1), Unknown) {}

  bool match(std::size_t pi = 0, std::size_t ti = 0) {
    int& known = memo_[pi * (text_.size() + 1) + ti];
    if (known == Unknown) known = compute(pi, ti) ? Yes : No;
    return known == Yes;
  }

 private:
  enum { Unknown, Yes, No };

  bool compute(std::size_t pi, std::size_t ti) {
    if (pi == items_.size()) return ti == text_.size();
    if (items_[pi].kind == Item::Kind::AnyRun) {
      for (std::size_t take = ti; take <= text_.size(); ++take)
        if (match(pi + 1, take)) return true;
      return false;
    }
    return ti < text_.size() && items_[pi].matches(text_[ti]) && match(pi + 1, ti + 1);
  }

  std::vector<Item> items_;
  std::vector<Char> text_;
  std::vector<int> memo_;
};

std::string shown(std::string_view pattern, std::string_view text) {
  std::string out;
  for (std::string_view part : {pattern, text}) {
    out += out.empty() ? "pattern \"" : "\", text \"";
    for (char c : part) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        out += c;
      } else {
        out += "\\x";
        out += "0123456789ABCDEF"[byte >> 4];
        out += "0123456789ABCDEF"[byte & 15];
      }
    }
  }
  return out + "\"";
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size == 0) return 0;
  const std::size_t patternSize = std::min<std::size_t>(data[0] % (kMaxPattern + 1), size - 1);
  const std::string_view pattern(reinterpret_cast<const char*>(data + 1), patternSize);
  const std::string_view text(reinterpret_cast<const char*>(data + 1 + patternSize),
                              size - 1 - patternSize);
  if (text.size() > kMaxText) return 0;
  Reference reference(parse(decode(pattern)), decode(text));
  check(globMatch(pattern, text) == reference.match(), "glob agrees with the reference",
        shown(pattern, text));
  return 0;
}
