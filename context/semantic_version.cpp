/*
 * Parses version text into three numbers and two identifier lists, and joins them into text again.
 * Parsing cuts from the right, first build metadata and then the pre-release, so that only the
 * dotted core is left for the number checks. The first check that fails returns its error, and the
 * numbers are stored only once all three have parsed.
 */
#include "semantic_version.hpp"

#include <charconv>
#include <limits>

namespace corvane {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool allDigits(std::string_view s) {
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

Result<std::uint64_t> parseNumber(std::string_view part, const char* what) {
  if (part.empty() || !allDigits(part))
    return makeError(std::string(what) + " is not a number: \"" + std::string(part) + "\"");
  // A lone "0" passes, "01" does not.
  if (part.size() > 1 && part[0] == '0')
    return makeError(std::string(what) + " has a leading zero: \"" + std::string(part) + "\"");
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The part is all digits by now, so only overflow can fail here: 18446744073709551616 is the
  // first value refused.
  if (ec != std::errc() || end != part.data() + part.size())
    return makeError(std::string(what) + " is too large: \"" + std::string(part) + "\"");
  return value;
}

Result<void> checkIdentifiers(std::string_view list, bool numericNoLeadingZero, const char* what) {
  std::size_t start = 0;
  while (true) {
    std::size_t dot = list.find('.', start);
    std::string_view id =
        list.substr(start, dot == std::string_view::npos ? list.npos : dot - start);
    // Catches an empty list, "a..b" and a trailing dot, which leaves start at the list's end.
    if (id.empty()) return makeError(std::string("empty ") + what + " identifier");
    for (char c : id)
      if (!isIdentifierChar(c))
        return makeError(std::string("invalid character in ") + what + ": \"" + std::string(id) +
                         "\"");
    // With the flag set "01" fails, while "0" and "01a" pass.
    if (numericNoLeadingZero && id.size() > 1 && id[0] == '0' && allDigits(id))
      return makeError(std::string("leading zero in numeric ") + what + " identifier: \"" +
                       std::string(id) + "\"");
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

std::string SemanticVersion::toString() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!preRelease.empty()) text += "-" + preRelease;
  if (!buildMetadata.empty()) text += "+" + buildMetadata;
  return text;
}

Result<SemanticVersion> parseSemanticVersion(std::string_view text) {
  SemanticVersion version;
  std::string_view core = text;
  // Build metadata goes first because it may itself contain a dash: in "1.2.3+a-b" there is no
  // pre-release.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    std::string_view build = core.substr(plus + 1);
    if (auto ok = checkIdentifiers(build, false, "build metadata"); !ok) return ok.error();
    version.buildMetadata = std::string(build);
    core = core.substr(0, plus);
  }
  // Only the first dash splits, so "1.0.0-a-b" gives the pre-release "a-b".
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    std::string_view pre = core.substr(dash + 1);
    if (auto ok = checkIdentifiers(pre, true, "pre-release"); !ok) return ok.error();
    version.preRelease = std::string(pre);
    core = core.substr(0, dash);
  }
  std::size_t firstDot = core.find('.');
  std::size_t secondDot =
      firstDot == std::string_view::npos ? firstDot : core.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos ||
      core.find('.', secondDot + 1) != std::string_view::npos)
    return makeError("version \"" + std::string(text) + "\" is not MAJOR.MINOR.PATCH");
  auto major = parseNumber(core.substr(0, firstDot), "major version");
  if (!major) return major.error();
  auto minor = parseNumber(core.substr(firstDot + 1, secondDot - firstDot - 1), "minor version");
  if (!minor) return minor.error();
  auto patch = parseNumber(core.substr(secondDot + 1), "patch version");
  if (!patch) return patch.error();
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace corvane
