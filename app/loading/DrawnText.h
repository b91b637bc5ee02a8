#pragma once
// What the board draws of agents' text that may be of any length: a card's
// title and its tags, an activity row's summary. Agents may write megabytes into either; laying that out
// on the GUI thread would stop the window while it draws a few lines of it.
// The cuts fall on grapheme-cluster boundaries, and only what is drawn is cut:
// the database, exports and filters keep every byte.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::DrawnText {

// More than a card's three lines or a list row's one line hold at any window
// width; the text layout elides what does not fit.
inline constexpr std::size_t titleGraphemes = 400;
// An activity row shows a few lines of its summary, which quotes agents'
// titles and names.
inline constexpr std::size_t activityGraphemes = 400;
// The tags a card or peek shows before "+N", and the length of each.
inline constexpr std::size_t shownTags = 5;
inline constexpr std::size_t tagGraphemes = 40;
// The length a card keeps of each tag, on the way from the database to the
// GUI thread, for the filter menu and the filter: far more than any menu or
// card draws, so real tags stay whole, but a megabyte tag is not copied,
// compared and converted at every board refresh. Tags that agree on their
// first `heldTagGraphemes` characters filter together.
inline constexpr std::size_t heldTagGraphemes = 1000;
// The names a filter menu's list offers before "+N": more than a menu shows
// on a small screen, few enough to make at once.
inline constexpr std::size_t listedTags = 40;

// The first `graphemes` characters of `text`, followed by "…" when there
// were more; `text` itself when it is no longer.
std::string cut(std::string_view text, std::size_t graphemes);

// A card's title as it is drawn.
inline std::string title(std::string_view text) { return cut(text, titleGraphemes); }

// An activity row's summary as it is drawn.
inline std::string activity(std::string_view text) { return cut(text, activityGraphemes); }

// A tag as a card holds it.
inline std::string heldTag(std::string_view text) { return cut(text, heldTagGraphemes); }

// The tags as they are drawn: the first `shownTags`, each cut to
// `tagGraphemes`, then "+N" for the N left out.
std::vector<std::string> tags(const std::vector<std::string>& all);

}  // namespace tarnwick::DrawnText
