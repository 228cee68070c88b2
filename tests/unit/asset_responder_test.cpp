// The local origin end to end on the portable side: path handling, fallbacks, types, headers.
#include "shell/origin/asset_responder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
// Follows a request URL through the local origin's whole answer: first the cut from URL to asset
// path, then the lookup with its fallbacks, and last the status, headers and body. The path tests
// call requestedAssetPath alone, while the others build a ShellContext from an asset table and
// hand it, with an origin and a URL, to answerLocalRequest. The table is either the fixture
// declared here, one compiled in, or one made by hand to fail. The fixture function stands outside
// the unnamed namespace because it needs external linkage.
EmbeddedAssetTable fixtureAssetTable();

namespace {

// The length comes from the byte range, so a zero byte in a body does not cut the text short.
std::string bodyText(const HttpResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

// Moves the built context out to the caller. Each test owns its own, so one can change its
// configuration without touching another.
ShellContext contextWith(EmbeddedAssetTable table) {
  auto context = buildShellContext(std::move(table));
  EXPECT_TRUE(context.ok());
  return std::move(context).value();
}

// The expected path has no leading slash of its own: one that shows up, as in "/x", was left over
// from the URL.
struct PathCase {
  const char* url;
  const char* requested;
};

// Slashes are trimmed before percent-decoding. "/%2F" loses its leading slash, has no trailing one
// to lose, and only then decodes to "/". "//" loses both, and the empty rest becomes "index.html".
// An escape that is incomplete or not hexadecimal stays as written, while a decoded byte that is
// not valid UTF-8 becomes U+FFFD.
TEST(RequestedAssetPath, CutsDecodesAndTrims) {
  const LocalOrigin origin = httpsLocalOrigin();
  const PathCase cases[] = {
      {"https://corvane.localhost", "index.html"},
      {"https://corvane.localhost/", "index.html"},
      {"https://corvane.localhost/?q=1#x", "index.html"},
      {"https://corvane.localhost/a/b.js?v=2#top", "a/b.js"},
      {"https://corvane.localhost/a#frag?not-query", "a"},
      {"https://corvane.localhost/assets/", "assets"},
      {"https://corvane.localhost/assets//", "assets/"},  // only one trailing slash goes
      {"https://corvane.localhost/assets%2Fx.js", "assets/x.js"},
      {"https://corvane.localhost/%41%42", "AB"},
      {"https://corvane.localhost/100%", "100%"},
      {"https://corvane.localhost/%zz%4", "%zz%4"},
      {"https://corvane.localhost/%e2%82%ac", "\xE2\x82\xAC"},
      {"https://corvane.localhost/%ff", "\xEF\xBF\xBD"},
      {"https://corvane.localhost/%2F", "/"},  // decoded after the slash trim
      {"https://corvane.localhost//x", "/x"},
      {"https://corvane.localhost//", "index.html"},  // nothing left once the slashes go
      {"https://elsewhere.example/assets/app.js", "index.html"},  // not under the origin
      // The origin ends at the host: whatever follows it other than a "/" makes another address.
      {"https://corvane.localhostapp.js", "index.html"},
      {"https://corvane.localhost.evil.example/app.js", "index.html"},
      {"https://corvane.localhost:443/app.js", "index.html"},
      {"https://corvane.localhost\xD4", "index.html"},
      {"", "index.html"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(requestedAssetPath(c.url, origin), c.requested) << c.url;
}

TEST(RequestedAssetPath, CustomSchemeForm) {
  const LocalOrigin origin = customSchemeLocalOrigin();
  EXPECT_EQ(origin.rootUrl(), "corvane://localhost/");
  EXPECT_EQ(requestedAssetPath("corvane://localhost/assets/x.js?a", origin), "assets/x.js");
  // The origin passed in decides what counts as local: the https form, accepted under the other
  // origin, falls back to the index here.
  EXPECT_EQ(requestedAssetPath("https://corvane.localhost/assets/x.js", origin), "index.html");
  EXPECT_EQ(requestedAssetPath("corvane://localhostassets/x.js", origin), "index.html");
}

// The path is joined to the origin with nothing between them, so a case needs its own leading "/"
// to stay under that origin.
struct ServeCase {
  const char* path;
  int status;
  const char* contentType;
  const char* bodyStart;  // the file that was served
};

void expectServed(const ShellContext& context, const ServeCase& c) {
  HttpResponse response = answerLocalRequest(context, httpsLocalOrigin(),
                                             std::string("https://corvane.localhost") + c.path);
  EXPECT_EQ(response.status, c.status) << c.path;
  // ASSERT leaves only this helper, before the null pointer would be read; the caller's loop goes
  // on to its next case.
  ASSERT_NE(response.header("Content-Type"), nullptr) << c.path;
  EXPECT_EQ(*response.header("Content-Type"), c.contentType) << c.path;
  EXPECT_TRUE(bodyText(response).starts_with(c.bodyStart)) << c.path;
}

// A path with no file of its own is tried with the two suffixes, and then the root document
// answers with 200, not 404. So "/docs/" is trimmed to "docs" and finds "docs/index.html", while
// "/missing.js" gets the root document and that document's type.
TEST(AnswerLocalRequest, FallbacksAndContentTypes) {
  const ShellContext context = contextWith(fixtureAssetTable());
  const ServeCase cases[] = {
      {"/", 200, "text/html", "<!DOCTYPE html>"},
      {"/index.html", 200, "text/html", "<!DOCTYPE html>"},
      {"/about", 200, "text/html", "\n\t <p>about"},  // + ".html"
      {"/docs", 200, "text/html", "<p>docs home"},    // + "/index.html"
      {"/docs/", 200, "text/html", "<p>docs home"},
      {"/app.js", 200, "text/javascript", "export const"},
      {"/app.js/", 200, "text/javascript", "export const"},
      {"/./app.js", 200, "text/javascript", "export const"},
      {"/%61pp.js", 200, "text/javascript", "export const"},
      {"/APP.JS", 200, "text/html", "<!DOCTYPE html>"},      // keys are case-sensitive
      {"/missing.js", 200, "text/html", "<!DOCTYPE html>"},  // the content decides
      {"/missing.png", 200, "text/html", "<!DOCTYPE html>"},
      {"/docs/../app.js", 200, "text/html", "<!DOCTYPE html>"},  // ".." is not resolved
      {"/bom.js", 200, "text/javascript", "\xEF\xBB\xBF"},       // a text/plain match is no match
      {"/page.svg", 200, "image/svg+xml", "<?xml"},              // never sniffed
      {"/shell.sh", 200, "text/x-shellscript", "#!/bin/sh"},
      {"/data.txt", 200, "text/plain", "plain words"},
      {"/notes", 200, "text/html", "no extension"},
      {"app.js", 200, "text/html", "<!DOCTYPE html>"},  // the host corvane.localhostapp.js
  };
  for (const ServeCase& c : cases) expectServed(context, c);
}

TEST(AnswerLocalRequest, HeadersInOrderWithoutPolicy) {
  const ShellContext context = contextWith(fixtureAssetTable());
  HttpResponse response =
      answerLocalRequest(context, httpsLocalOrigin(), "https://corvane.localhost/app.js");
  // Stops the test here if the count is off, since the lines below index into the list.
  ASSERT_EQ(response.headers.size(), 2u);
  EXPECT_EQ(response.headers[0].first, "Access-Control-Allow-Origin");
  EXPECT_EQ(response.headers[0].second, "https://corvane.localhost");
  EXPECT_EQ(response.headers[1].first, "Content-Type");
  EXPECT_EQ(response.header("Content-Security-Policy"), nullptr);
  // As an engine that takes headers as text receives them.
  EXPECT_EQ(headerBlock(response),
            "Access-Control-Allow-Origin: https://corvane.localhost\r\nContent-Type: "
            "text/javascript");
  EXPECT_EQ(reasonPhrase(response.status), "OK");
  EXPECT_EQ(reasonPhrase(500), "Internal Server Error");
}

// Compares the whole body, so the leading whitespace and the final newline must survive along with
// the two U+FFFD characters (EF BF BD).
TEST(AnswerLocalRequest, HtmlIsServedAsUtf8Text) {
  const ShellContext context = contextWith(fixtureAssetTable());
  HttpResponse response =
      answerLocalRequest(context, httpsLocalOrigin(), "https://corvane.localhost/about.html");
  EXPECT_EQ(bodyText(response), "\n\t <p>about \xEF\xBF\xBD\xEF\xBF\xBD page</p>\n");
}

// The configuration is changed after the context is built and still takes effect, so it is read
// when a request is answered.
TEST(AnswerLocalRequest, ConfiguredHeadersAndPolicyWhenSet) {
  ShellContext context = contextWith(fixtureAssetTable());
  context.config.extraResponseHeaders = {{{"X-Extra", "1"}}};
  context.config.contentSecurityPolicy = "default-src 'self'; script-src 'self'";
  HttpResponse html = answerLocalRequest(context, httpsLocalOrigin(), "https://corvane.localhost/");
  // One configured header, the two standard ones and the policy make four, with the configured one
  // first and the policy last.
  ASSERT_EQ(html.headers.size(), 4u);
  EXPECT_EQ(html.headers[0].first, "X-Extra");
  EXPECT_EQ(html.headers[3].first, "Content-Security-Policy");
  // Hashes are looked up by the table's key, which starts with "/", unlike a requested path. With
  // no hash, at(0) throws and the test fails.
  const std::string& hash = context.assets.scriptHashes("/index.html").at(0);
  // The page's script hash joins the script-src sources. That directive is last in this policy, so
  // the hash ends the string.
  EXPECT_EQ(html.headers[3].second, "default-src 'self'; script-src 'self' " + hash);
  HttpResponse script =
      answerLocalRequest(context, httpsLocalOrigin(), "https://corvane.localhost/app.js");
  // A script response carries the policy as configured, with no hash added.
  EXPECT_EQ(*script.header("Content-Security-Policy"), "default-src 'self'; script-src 'self'");
}

TEST(AnswerLocalRequest, ErrorWhenNoDocumentCanBeFound) {
  // Stored bytes that do not decompress count as missing, so even the last fallback fails.
  static constexpr std::uint8_t kGarbage[] = {0xde, 0xad, 0xbe, 0xef};
  const EmbeddedAsset entries[] = {{"/index.html", kGarbage}};
  const ShellContext context = contextWith(EmbeddedAssetTable(entries, {}));
  // The message names the decoded path that was asked for, not the last fallback tried: "/x%20y?z"
  // loses its query and becomes "x y".
  const std::pair<const char*, const char*> cases[] = {
      {"corvane://localhost/x%20y?z", "asset not found: x y"},
      {"corvane://localhost//", "asset not found: index.html"},
  };
  for (const auto& [url, body] : cases) {
    HttpResponse response = answerLocalRequest(context, customSchemeLocalOrigin(), url);
    EXPECT_EQ(response.status, 500) << url;
    EXPECT_EQ(*response.header("Content-Type"), "text/plain") << url;
    // Even the error carries the allowed origin, written without the trailing slash that rootUrl()
    // has.
    EXPECT_EQ(*response.header("Access-Control-Allow-Origin"), "corvane://localhost") << url;
    EXPECT_EQ(bodyText(response), body) << url;
  }
}

// File names are spelled out in full, so a script, style or image renamed in the compiled-in table
// falls back to the document and fails on its content type.
TEST(AnswerLocalRequest, LauncherFilesComeWithTheirTypes) {
  const ShellContext context = contextWith(compiledInAssetTable());
  // An empty body start matches any body, so those script cases check only status and type.
  const ServeCase cases[] = {
      {"/", 200, "text/html", "<!doctype html>"},
      {"/index", 200, "text/html", "<!doctype html>"},
      {"/assets/", 200, "text/html", "<!doctype html>"},
      {"/assets/index-DCT5bOlA.js?v=2#top", 200, "text/javascript", ""},
      {"/assets%2Findex-DCT5bOlA.js", 200, "text/javascript", ""},
      {"/ASSETS/INDEX-DCT5BOLA.JS", 200, "text/html", "<!doctype html>"},
      {"/assets/index-CCkqhvxQ.css", 200, "text/css", ":root"},
      {"/assets/logo-MgJX3p6n.png", 200, "image/png", "\x89PNG"},
  };
  for (const ServeCase& c : cases) expectServed(context, c);
}

}  // namespace
}  // namespace corvane
