#include "support/glob.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// Invalid bytes decode to values above the code-point range, so they match only themselves (or a
// wildcard) and can never fall inside a class range.
constexpr char32_t kInvalidByteBase = 0x110000;

std::vector<char32_t> decodeUtf8(std::string_view bytes) {
  std::vector<char32_t> out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next & 0xC0) == 0x80;
      value = (value << 6) | (next & 0x3F);
    }
    valid = valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (valid) {
      out.push_back(value);
      i += length;
    } else {
      out.push_back(kInvalidByteBase + lead);
      ++i;
    }
  }
  return out;
}

struct Token {
  enum class Kind { Literal, AnyOne, AnyRun, Class } kind;
  char32_t literal = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // inclusive

  bool matches(char32_t c) const {
    switch (kind) {
      case Kind::Literal:
        return c == literal;
      case Kind::AnyOne:
        return true;
      case Kind::Class: {
        bool inClass = false;
        for (const auto& [low, high] : ranges) inClass = inClass || (c >= low && c <= high);
        return inClass != negated;
      }
      case Kind::AnyRun:
        break;
    }
    return false;
  }
};

// Parses the class opening at `open`; returns the index just past its "]", or `open` when the
// class is not closed and the "[" is an ordinary character.
std::size_t parseClass(const std::vector<char32_t>& p, std::size_t open, Token& token) {
  std::size_t i = open + 1;
  token.kind = Token::Kind::Class;
  if (i < p.size() && (p[i] == U'!' || p[i] == U'^')) {
    token.negated = true;
    ++i;
  }
  bool first = true;
  while (i < p.size() && (first || p[i] != U']')) {
    first = false;
    // A range joins two code points; with a stray byte at either end its three characters are
    // members each.
    if (i + 2 < p.size() && p[i + 1] == U'-' && p[i + 2] != U']' && p[i] < kInvalidByteBase &&
        p[i + 2] < kInvalidByteBase) {
      token.ranges.emplace_back(p[i], p[i + 2]);
      i += 3;
    } else {
      token.ranges.emplace_back(p[i], p[i]);
      ++i;
    }
  }
  if (i >= p.size()) {
    token = Token{Token::Kind::Literal, U'[', false, {}};
    return open;
  }
  return i + 1;
}

std::vector<Token> tokenize(std::string_view pattern) {
  const std::vector<char32_t> p = decodeUtf8(pattern);
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < p.size()) {
    Token token{Token::Kind::Literal, p[i], false, {}};
    std::size_t next = i + 1;
    if (p[i] == U'*') {
      token.kind = Token::Kind::AnyRun;
      // A run of stars means the same as one; collapsing keeps the matcher's restarts cheap.
      if (!tokens.empty() && tokens.back().kind == Token::Kind::AnyRun) {
        i = next;
        continue;
      }
    } else if (p[i] == U'?') {
      token.kind = Token::Kind::AnyOne;
    } else if (p[i] == U'[') {
      const std::size_t end = parseClass(p, i, token);
      if (end != i) next = end;
    }
    tokens.push_back(std::move(token));
    i = next;
  }
  return tokens;
}

}  // namespace

// Every other token matches exactly one character, so only the most recent `*` ever needs to
// take more: on a mismatch it grows by one and matching resumes behind it. Earlier stars never
// need revisiting, which bounds the work by pattern length times text length, with no
// exponential backtracking whatever the pattern.
bool globMatch(std::string_view pattern, std::string_view text) {
  const std::vector<Token> tokens = tokenize(pattern);
  const std::vector<char32_t> t = decodeUtf8(text);
  std::size_t pi = 0;
  std::size_t ti = 0;
  std::size_t starToken = tokens.size();  // none yet
  std::size_t starText = 0;
  while (ti < t.size()) {
    if (pi < tokens.size() && tokens[pi].kind == Token::Kind::AnyRun) {
      starToken = pi++;
      starText = ti;
    } else if (pi < tokens.size() && tokens[pi].matches(t[ti])) {
      ++pi;
      ++ti;
    } else if (starToken != tokens.size()) {
      pi = starToken + 1;
      ti = ++starText;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == Token::Kind::AnyRun) ++pi;
  return pi == tokens.size();
}

}  // namespace corvane
