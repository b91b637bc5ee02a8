/*
 * Checks the formatter that turns inline Markdown into the small HTML subset used for rich text,
 * and the rule for which links may open. A table pairs each input with its exact output, a second
 * test feeds long runs of unfinished markers, and the last one covers link schemes.
 */
#include <gtest/gtest.h>

#include "model/screens/InlineMarkdown.h"

namespace tarnwick {
namespace {

// Headings and list markers stay as typed, since block syntax is not interpreted. A marker opens
// only with no space after it and closes only with no space before it, so "** a**" and "**a **"
// stay plain. Underscores inside a word do nothing, and no span crosses a line break.
TEST(InlineMarkdown, StylesOnlyInlineSpansAndEscapesEverythingElse) {
  struct Case {
    std::string markdown;
    std::string styled;
  };
  // A link target ends at the first closing bracket. For "[x](javascript:alert(1))" the target is
  // "javascript:alert(1", which may not open, so only the label x remains, followed by the
  // leftover bracket. An image keeps its "!" as text and becomes an ordinary link, so nothing is
  // loaded.
  for (const Case& c : std::vector<Case>{
           {"**b**", "<b>b</b>"},
           {"*i*", "<i>i</i>"},
           {"_i_ and snake_case_name", "<i>i</i> and snake_case_name"},
           {"`c`", "<code>c</code>"},
           {"`<b>`", "<code>&lt;b&gt;</code>"},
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
           {"![p](http://127.0.0.1/p.png)", "!<a href=\"http://127.0.0.1/p.png\">p</a>"},
           {"**a _b_**", "<b>a <i>b</i></b>"},
           {"*a *b*", "<i>a *b</i>"},
           {"*a\nb*", "*a<br>b*"},
           {"`a\nb`", "`a<br>b`"},
           {"[a\nb](https://e.org)", "[a<br>b](https://e.org)"},
           {"[a](https://e.org x)", "[a](https://e.org x)"},
           {"[](https://e.org)", "[](https://e.org)"},
           {"** a**", "** a**"},
           {"**a **", "**a **"},
           {"_a_b", "_a_b"},
           // Code spans: their content is literal text, escaped, never formatted.
           {"run `make test` now", "run <code>make test</code> now"},
           {"`a` and `b`", "<code>a</code> and <code>b</code>"},
           {"`**not bold**`", "<code>**not bold**</code>"},
           {"`[x](https://e.org)`", "<code>[x](https://e.org)</code>"},
           {"`a & <b>`", "<code>a &amp; &lt;b&gt;</code>"},
           {"**run `make`**", "<b>run <code>make</code></b>"},
           {"[`x`](https://e.org)", "<a href=\"https://e.org\"><code>x</code></a>"},
           {"``", "``"},
           {"`a", "`a"},
       }) {
    EXPECT_EQ(InlineMarkdown::toRichText(c.markdown), c.styled) << c.markdown;
  }
}

// Openers without closers, nested openers and brackets without targets
// once cost time that grew with a power of the length; the formatter now
// takes every closing marker from a table and renders each character once.
TEST(InlineMarkdown, HostileRepetitionsFormatAsPlainTextInOnePass) {
  for (const std::string unit : {"*a ", "**a ", "_a ", "`a\n", "[a", "[a](", "[a](x ", "*", "**a *b ", "<img "}) {
    std::string body;
    while (body.size() < 64 * 1024) body += unit;
    const std::string styled = InlineMarkdown::toRichText(body);
    // No unit forms a complete link whose target could be dropped, and escaping only lengthens
    // text, so output shorter than the input would mean lost characters.
    EXPECT_GE(styled.size(), body.size()) << unit;
    EXPECT_EQ(styled.find("<img"), std::string::npos) << unit;
  }
}

TEST(InlineMarkdown, OnlyWebAddressesOpen) {
  EXPECT_TRUE(InlineMarkdown::isOpenableLink("https://e.org"));
  // The scheme is compared without regard to case.
  EXPECT_TRUE(InlineMarkdown::isOpenableLink("HTTP://e.org"));
  // A scheme with nothing after it is not an address.
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("https://"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("file:///etc"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("javascript:alert(1)"));
  EXPECT_FALSE(InlineMarkdown::isOpenableLink("mailto:a@b.c"));
}

}  // namespace
}  // namespace tarnwick
