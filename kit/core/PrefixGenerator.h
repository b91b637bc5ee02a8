#pragma once
// Proposes key prefixes for new projects from their names and makes them
// unique among the prefixes in use. Pure functions; the sets passed in hold
// upper-cased prefixes.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tarnwick::PrefixGenerator {

// A proposal from the project's name: the initials of the first three words,
// or the first two characters of a single word, upper-cased, "P" in front of
// a leading number, at most four characters; "TW" when the name has no
// letters or numbers. Words are runs of Unicode letters and numbers, and
// characters are user-perceived ones, so the result may hold letters outside
// A to Z ("Über Tool" gives "ÜT").
std::string base(std::string_view name);

// The upper-cased base, or the first of base+"2", base+"3", ... that is not in
// `existing`. Never shortens the base.
std::string disambiguate(std::string_view base, const std::set<std::string>& existing);

// disambiguate(base(name), existing).
std::string make(std::string_view name, const std::set<std::string>& existing);

// A valid prefix made from any proposal: the upper-cased text when it is
// already valid; otherwise only its A to Z and 0 to 9 kept, "P" in front of a
// leading digit, "TW" when nothing is left, cut to four characters.
std::string validBase(std::string_view proposal);

// Like disambiguate, but every candidate stays a valid prefix: the base is
// made valid first and shortened so that base plus counter fits in four
// characters (ABCD, ABC2, ..., ABC9, AB10, ...). Returns nothing in the
// unlikely case that every such candidate is taken.
std::optional<std::string> disambiguateValid(std::string_view base, const std::set<std::string>& existing);

}  // namespace tarnwick::PrefixGenerator
