// The question a same-window mailto: or tel: navigation raises before another program opens it.
#include <gtest/gtest.h>

#include <string>

#include "shell/seam/external_handler.hpp"

namespace corvane {
namespace {

TEST(ExternalHandler, MailAndTelephoneAddressesAskFirst) {
  const auto mail = externalHandlerQuestion("mailto:someone@example.com?subject=Hi", true);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->title, "Open the mail program?");
  EXPECT_NE(mail->detail.find("mailto:someone@example.com?subject=Hi"), std::string::npos);
  EXPECT_EQ(mail->open, "Open");
  EXPECT_EQ(mail->cancel, "Cancel");
  const auto phone = externalHandlerQuestion("TEL:+1-555-0100", true);
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->title, "Open the telephony program?");
}

TEST(ExternalHandler, NoQuestionForOtherAddressesOrWithoutTheUser) {
  for (const char* url : {"https://example.com/", "file:///etc/passwd", "corvane://localhost/",
                          "mailto", "", "javascript:alert(1)", "sms:+15550100"})
    EXPECT_FALSE(externalHandlerQuestion(url, true)) << url;
  // A script that navigates by itself keeps the page, with no question.
  EXPECT_FALSE(externalHandlerQuestion("mailto:someone@example.com", false));
}

TEST(ExternalHandler, LongAddressesAreCutAtACharacter) {
  // Two-byte characters, so that the cut falls inside one unless it backs off.
  std::string url = "mailto:a@example.com?body=";
  while (url.size() < kShownAddressLength + 50) url += "\u00e9";
  const auto question = externalHandlerQuestion(url, true);
  ASSERT_TRUE(question);
  const auto start = question->detail.find("mailto:");
  const auto end = question->detail.find("\u2026", start);
  ASSERT_NE(end, std::string::npos);
  const std::string shown = question->detail.substr(start, end - start);
  EXPECT_LE(shown.size(), kShownAddressLength);
  EXPECT_EQ(url.compare(0, shown.size(), shown), 0);
  EXPECT_NE(static_cast<unsigned char>(url[shown.size()]) & 0xC0, 0x80u);
}

}  // namespace
}  // namespace corvane
