/*
 * Reduces an HTML fragment to plain text in a single pass, without building a tree. htmlToText
 * drops the tags and counts the pictures, then hands what remains to decodeHtmlReferences and
 * collapses the blanks. Malformed input is not refused: an unclosed tag, comment or script drops
 * everything after it, while a '<' that starts no tag and an unknown reference are kept as text.
 */
#include "tools/bank/lms/html_text.h"

#include <array>
#include <utility>

#include "base/utf8.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

// The named references that texts of Russian courses use; the others are rare enough to stay
// as written, which the import then shows.
constexpr std::array<std::pair<std::string_view, char32_t>, 40> kNamed = {{
    {"amp", U'&'},      {"lt", U'<'},       {"gt", U'>'},      {"quot", U'"'},
    {"apos", U'\''},    {"nbsp", 0x00A0},   {"laquo", 0x00AB}, {"raquo", 0x00BB},
    {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E}, {"lsquo", 0x2018},
    {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"ndash", 0x2013}, {"mdash", 0x2014},
    {"minus", 0x2212},  {"hellip", 0x2026}, {"shy", 0x00AD},   {"deg", 0x00B0},
    {"middot", 0x00B7}, {"bull", 0x2022},   {"times", 0x00D7}, {"divide", 0x00F7},
    {"plusmn", 0x00B1}, {"le", 0x2264},     {"ge", 0x2265},    {"ne", 0x2260},
    {"radic", 0x221A},  {"infin", 0x221E},  {"sup2", 0x00B2},  {"sup3", 0x00B3},
    {"frac12", 0x00BD}, {"copy", 0x00A9},   {"reg", 0x00AE},   {"trade", 0x2122},
    {"euro", 0x20AC},   {"numero", 0x2116}, {"sect", 0x00A7},  {"para", 0x00B6},
}};

// Tags that part words: "<td>a</td><td>b</td>" keeps a and b apart, while "<b>a</b>b" gives "ab".
// The array size must match the list: a spare entry would be an empty name, which a tag like
// "<!DOCTYPE>" matches.
constexpr std::array<std::string_view, 24> kBlockTags = {
    "br", "p",  "div", "li", "ul", "ol",         "tr",  "td", "th", "table",   "h1",      "h2",
    "h3", "h4", "h5",  "h6", "hr", "blockquote", "pre", "dt", "dd", "section", "article", "figure"};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The tag's name in lower case, the "<" and any "/" skipped.
std::string tagName(std::string_view tag) {
  std::size_t at = 1;
  if (at < tag.size() && tag[at] == '/') ++at;
  std::string name;
  while (at < tag.size() && (isLetter(tag[at]) || (tag[at] >= '0' && tag[at] <= '9'))) {
    name += lower(tag[at++]);
  }
  return name;
}

// Where the element whose content is dropped ends: after "</name>", letter case ignored.
std::size_t afterClosing(std::string_view html, std::size_t from, std::string_view name) {
  for (std::size_t at = html.find("</", from); at != std::string_view::npos;
       at = html.find("</", at + 2)) {
    // The whole name is compared, so "</scripts>" does not end a script.
    if (tagName(html.substr(at)) == name) {
      const std::size_t close = html.find('>', at);
      return close == std::string_view::npos ? html.size() : close + 1;
    }
  }
  return html.size();
}

}  // namespace

std::string decodeHtmlReferences(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // A reference is short: looking no further keeps a text of many '&' linear.
    const std::size_t near =
        text[at] == '&' ? text.substr(at, 12).find(';') : std::string_view::npos;
    // `near` counts from the '&'; the 12 characters looked at include it and the ';', leaving up
    // to 10 for the name.
    const std::size_t semicolon = near == std::string_view::npos ? near : at + near;
    if (semicolon == std::string_view::npos) {
      out += text[at++];
      continue;
    }
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    char32_t character = 0;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      char32_t value = 0;
      bool good = !digits.empty();
      for (char d : digits) {
        int digit = -1;
        if (d >= '0' && d <= '9') digit = d - '0';
        if (hex && lower(d) >= 'a' && lower(d) <= 'f') digit = lower(d) - 'a' + 10;
        // A number past the last character is none (and would wrap around if read on).
        if (digit < 0 || value > 0x10FFFF) good = false;
        if (!good) break;
        // For "&#x436;" the value goes 4, 67, 1078.
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      }
      // Surrogates have no UTF-8 form, and 0 is taken below to mean that nothing was decoded.
      if (good && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        character = value;
      }
    } else {
      for (const auto& [entity, value] : kNamed) {
        if (name == entity) character = value;
      }
    }
    if (character == 0) {
      // Just the '&' is copied and reading goes on after it, so "&a&lt;" still becomes "&a<".
      out += text[at++];
      continue;
    }
    base::appendUtf8(out, character);
    // Going on after the ';' decodes a text once: "&amp;lt;" gives "&lt;", not "<".
    at = semicolon + 1;
  }
  return out;
}

HtmlText htmlToText(std::string_view html) {
  HtmlText result;
  std::string text;
  for (std::size_t at = 0; at < html.size();) {
    // A '<' before a blank or a digit is text, as in "a < b" or "1<2".
    const bool tag = html[at] == '<' && at + 1 < html.size() &&
                     (isLetter(html[at + 1]) || html[at + 1] == '/' || html[at + 1] == '!');
    if (!tag) {
      text += html[at++];
      continue;
    }
    // Comments come first because one may hold a '>', where a tag would end.
    if (html.substr(at).starts_with("<!--")) {
      const std::size_t end = html.find("-->", at + 4);
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const std::size_t close = html.find('>', at);
    const std::size_t end = close == std::string_view::npos ? html.size() : close + 1;
    const std::string name = tagName(html.substr(at, end - at));
    const bool closing = html[at + 1] == '/';
    at = end;
    if (!closing && (name == "script" || name == "style")) {
      at = afterClosing(html, at, name);
      continue;
    }
    if (name == "img" && !closing) ++result.images;
    for (std::string_view block : kBlockTags) {
      if (name == block) text += ' ';
    }
  }
  // References are decoded after the tags are gone; the other way round "&lt;b&gt;" would become a
  // tag and vanish.
  result.text = collapseBlanks(decodeHtmlReferences(text));
  return result;
}

}  // namespace trenazher::bank
