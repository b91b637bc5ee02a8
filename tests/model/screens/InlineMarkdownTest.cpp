#include <gtest/gtest.h>

#include "model/screens/InlineMarkdown.h"

namespace tarnwick {
namespace {

TEST(InlineMarkdown, StylesOnlyInlineSpansAndEscapesEverythingElse) {
  struct Case {
    std::string markdown;
    std::string styled;
  };
  for (const Case& c : std::vector<Case>{
           {"**b**", "<b>b</b>"},
           {"*i*", "<i>i</i>"},
           {"_i_ and snake_case_name", "<i>i</i> and snake_case_name"},
           {"`c`", "<tt>c</tt>"},
           {"`<b>`", "<tt>&lt;b&gt;</tt>"},
           {"[x](https://e.org)", "<a href=\"https://e.org\">x</a>"},
           {"[x](http://e.org/a?b=1&c=2)", "<a href=\"http://e.org/a?b=1&amp;c=2\">x</a>"},
           {"[x](file:///etc)", "x"},
           {"[x](javascript:alert(1))", "x)"},
           {"# Norvel v1", "# Norvel v1"},
           {"- item", "- item"},
           {"<img src=x>", "&lt;img src=x&gt;"},
           {"**a", "**a"},
           {"*a", "*a"},
           {"a * b * c", "a * b * c"},
           {"one\n\ntwo", "one<br><br>two"},
           {"**bold *and* more**", "<b>bold <i>and</i> more</b>"},
           {"[**x**](https://e.org)", "<a href=\"https://e.org\"><b>x</b></a>"},
           {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
       }) {
    EXPECT_EQ(InlineMarkdown::toStyledText(c.markdown), c.styled) << c.markdown;
  }
}

TEST(InlineMarkdown, OnlyWebAddressesOpen) {
  EXPECT_TRUE(InlineMarkdown::isOpenableLink("https://e.org"));
  EXPECT_TRUE(InlineMarkdown::isOpenableLink("HTTP://e.org"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("https://"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("file:///etc"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("javascript:alert(1)"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("mailto:a@b.c"));
}

}  // namespace
}  // namespace tarnwick
