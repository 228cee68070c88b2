/*
 * Pins how a content type is picked from a file's first bytes and from its name. sniffContentType
 * sees bytes alone and yields empty text when no signature fits, contentTypeForExtension sees a
 * path alone and falls back to text/html, and chooseContentType gets both. The last test feeds it
 * inputs on which the two sources disagree, which shows when each of them wins.
 */
#include "shell/origin/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// The span borrows the string's storage, so the string must live until the call that reads the
// span has returned.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ContentType, SignaturesDecide) {
  using namespace std::string_literals;
  // The s suffix keeps embedded zero bytes: as a plain C string, "\0asm" would be empty. Two
  // literals are split because a hex escape swallows each hex digit after it, so "\x7F" must end
  // before the E of ELF and "\x18" before the f of ftyp.
  const std::pair<std::string, const char*> cases[] = {
      {"\x89PNG\r\n\x1A\n rest"s, "image/png"},
      {"GIF89a..."s, "image/gif"},
      {"\xFF\xD8\xFF\xE0"s, "image/jpeg"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "s, "audio/wav"},
      {"\0\0\0\x18"
       "ftypisom"s,
       "video/mp4"},
      {"\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm"s, "video/webm"},
      {"wOF2...."s, "font/woff2"},
      {"PK\x03\x04...."s, "application/zip"},
      {"%PDF-1.7"s, "application/pdf"},
      {"MZ\x90\0"s, "application/vnd.microsoft.portable-executable"},
      {"\x7F"
       "ELF\x02"s,
       "application/x-executable"},
      {"\0asm\x01\0\0\0"s, "application/wasm"},
      {"<?xml version='1.0'?>"s, "text/xml"},
      {"#!/bin/sh\n"s, "text/x-shellscript"},
      {"<!DOCTYPE html>"s, "text/html"},
      {"<!doctype HTML>"s, "text/html"},
      {" \t\r\n\f<html lang=en>"s, "text/html"},
      {"<HEAD>"s, "text/html"},
      {"<b>bold</b>"s, "text/html"},
      {"<!-- note -->"s, "text/html"},
      {"<p>"s, "text/html"},
      {"<br>"s, "text/html"},
      {"\xEF\xBB\xBFhello"s, "text/plain"},
      // Not a match: a tag pattern must end in a space or ">", and nothing else is skipped.
      {"<bogus>"s, ""},
      {"<p"s, ""},
      {"<pre>"s, ""},
      {"\v<html>"s, ""},
      {"x<html>"s, ""},
      {"export default 1;"s, ""},
      {""s, ""},
  };
  for (const auto& [content, type] : cases)
    EXPECT_EQ(sniffContentType(bytesOf(content)), type) << content;
}

TEST(ContentType, ExtensionTable) {
  // Letter case counts, so "a.JS" misses the js entry and gets the fallback, as does "a.png",
  // which has no entry. The last dot decides: "archive.tar.json" is read as json.
  const std::pair<const char*, const char*> cases[] = {
      {"a.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"a.ico", "image/vnd.microsoft.icon"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.bin", "application/octet-stream"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.png", "text/html"},
      {"a.JS", "text/html"},
      {"noext", "text/html"},
      {"dir.v2/file", "text/html"},
      {"a.", "text/html"},
      {"archive.tar.json", "application/json"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeForExtension(path), type) << path;
}

TEST(ContentType, SignatureBeforeExtensionExceptSvg) {
  const std::string html = "<html><body>";
  const std::string bom =
      "\xEF\xBB\xBF"
      "body{}";
  EXPECT_EQ(chooseContentType(bytesOf(html), "missing.js"), "text/html");
  EXPECT_EQ(chooseContentType(bytesOf(html), "logo.svg"), "image/svg+xml");
  // The byte order mark alone sniffs as text/plain, yet that answer does not beat the name:
  // "site.css" stays text/css, and "notes", without an extension, gets the text/html fallback.
  EXPECT_EQ(chooseContentType(bytesOf(bom), "site.css"), "text/css");
  EXPECT_EQ(chooseContentType(bytesOf(bom), "notes"), "text/html");
}

}  // namespace
}  // namespace corvane
