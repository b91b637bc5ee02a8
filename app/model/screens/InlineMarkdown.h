#pragma once
// A plan body as styled text: every character is escaped first, then only
// bold (**x**), italic (*x*, _x_), code spans (`x`), links to http and https
// addresses and line breaks are turned into markup. Block syntax (headings,
// list markers) and unbalanced markers stay literal text, blank lines stay,
// and no tag of the source ever reaches the output: no image, no font, no
// address other than the href of a link the person has to click.
//
// The work is linear in the length of the text (every closing marker is
// looked up in a table built once), so a hostile body of repeated openers
// costs no more than a plain one.
#include <string>
#include <string_view>

namespace tarnwick::InlineMarkdown {

// Rich text for a QML Text in RichText format, made of <b>, <i>, <code>,
// <a href> and <br> around escaped text only. How a code span and a link look
// (the monospaced family, the link's colour) is the viewer's style sheet.
std::string toRichText(std::string_view markdown);

// Whether a link target may be opened: an absolute http or https address.
bool isOpenableLink(std::string_view url);

}  // namespace tarnwick::InlineMarkdown
