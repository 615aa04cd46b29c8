// A reader of JSON documents for tests that check data files (the table of
// the functions' facts): values, arrays and objects in their order, strings
// with their escapes decoded to UTF-8. Numbers are kept as their text; a
// malformed document throws std::runtime_error naming the offset.
#ifndef KESTRIX_TESTS_SUPPORT_JSON_HPP
#define KESTRIX_TESTS_SUPPORT_JSON_HPP

#include <cstddef>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrix_test {

// One parsed value, holding its children by value, together with the recursive descent parser that
// builds it. parse hands value the text and an offset that the helpers share by reference: each
// one consumes what it recognises and leaves the offset just past it. Objects and arrays call
// value again for their contents, so nesting depth is stack depth. Errors leave through fail as
// exceptions, so a caller never gets a half-built tree.
struct json {
  enum class kind { null, boolean, number, string, array, object } type = kind::null;
  std::string text;  // a string's value, a number's digits, "true" or "false"
  std::vector<json> items;
  std::vector<std::pair<std::string, json>> members;

  bool is_null() const { return type == kind::null; }
  // The member named `key`; a null value when there is none.
  const json& operator[](const std::string& key) const {
    // A shared null value lets lookups be chained through absent members without a test at each
    // step. The reference stays valid for the whole run.
    static const json none;
    // Members are searched in document order, so with a duplicate key the first one is found.
    for (const auto& m : members)
      if (m.first == key) return m.second;
    return none;
  }
  // Tells a member whose value is null from one that is absent, which operator[] alone does not.
  bool has(const std::string& key) const {
    for (const auto& m : members)
      if (m.first == key) return true;
    return false;
  }

  static json parse(const std::string& s) {
    std::size_t at = 0;
    json v = value(s, at);
    space(s, at);
    // Only white space may follow the value: "1 x" fails at offset 2.
    if (at != s.size()) fail(at, "text after the document");
    return v;
  }
  static json read_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream all;
    all << in.rdbuf();
    return parse(all.str());
  }

 private:
  // noreturn lets callers go on after a failed check without a return of their own.
  [[noreturn]] static void fail(std::size_t at, const std::string& what) {
    throw std::runtime_error("JSON at offset " + std::to_string(at) + ": " + what);
  }
  static void space(const std::string& s, std::size_t& at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
  }
  // Skips white space first, so callers can ask for the next punctuation mark directly.
  static void expect(const std::string& s, std::size_t& at, char c) {
    space(s, at);
    if (at >= s.size() || s[at] != c) fail(at, std::string("expected '") + c + "'");
    ++at;
  }
  // Appends one code point in one to four bytes: six bits in each continuation byte, the rest in
  // the lead byte. U+20AC becomes e2 82 ac: the top four bits 2, then 02 and 2c, each with its
  // marker added.
  static void utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }
  // The length is checked first because substr would quietly return fewer digits at the end of the
  // text. The offset moves past the four digits.
  static unsigned hex4(const std::string& s, std::size_t& at) {
    if (at + 4 > s.size()) fail(at, "short \\u escape");
    const unsigned v = static_cast<unsigned>(std::stoul(s.substr(at, 4), nullptr, 16));
    at += 4;
    return v;
  }
  static std::string string_body(const std::string& s, std::size_t& at) {
    expect(s, at, '"');
    std::string out;
    while (true) {
      if (at >= s.size()) fail(at, "unterminated string");
      const char c = s[at++];
      if (c == '"') return out;
      if (c != '\\') {
        // Other bytes are copied unchanged, so UTF-8 in the document passes through as it is.
        out += c;
        continue;
      }
      if (at >= s.size()) fail(at, "unterminated escape");
      const char e = s[at++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = hex4(s, at);
          if (cp >= 0xd800 && cp < 0xdc00 && s.compare(at, 2, "\\u") == 0) {  // a surrogate pair
            at += 2;
            cp = 0x10000 + ((cp - 0xd800) << 10) + (hex4(s, at) - 0xdc00);
          }
          utf8(out, cp);
          break;
        }
        default: fail(at, "unknown escape");
      }
    }
  }
  static json value(const std::string& s, std::size_t& at) {
    space(s, at);
    if (at >= s.size()) fail(at, "expected a value");
    json v;
    const char c = s[at];
    if (c == '{') {
      v.type = kind::object;
      ++at;
      space(s, at);
      // The empty object is handled before the loop, because the loop demands a key. For the same
      // reason a comma before the closing brace is an error.
      if (at < s.size() && s[at] == '}') return ++at, v;
      while (true) {
        std::string key = (space(s, at), string_body(s, at));
        expect(s, at, ':');
        // The recursive call moves the offset past the member's value, so the next character
        // decides between another member and the end.
        v.members.emplace_back(std::move(key), value(s, at));
        space(s, at);
        if (at < s.size() && s[at] == ',') {
          ++at;
          continue;
        }
        expect(s, at, '}');
        return v;
      }
    }
    if (c == '[') {
      v.type = kind::array;
      ++at;
      space(s, at);
      // As for objects: past this point an element is required, so "[1,]" fails with "expected a
      // value".
      if (at < s.size() && s[at] == ']') return ++at, v;
      while (true) {
        v.items.push_back(value(s, at));
        space(s, at);
        if (at < s.size() && s[at] == ',') {
          ++at;
          continue;
        }
        expect(s, at, ']');
        return v;
      }
    }
    if (c == '"') {
      v.type = kind::string;
      v.text = string_body(s, at);
      return v;
    }
    for (const char* word : {"true", "false", "null"})
      if (s.compare(at, std::string(word).size(), word) == 0) {
        at += std::string(word).size();
        v.type = word[0] == 'n' ? kind::null : kind::boolean;
        // A null read from the document has the text "null", while the one operator[] returns for
        // an absent member has empty text.
        v.text = word;
        return v;
      }
    const std::size_t start = at;
    while (at < s.size() && std::string("+-0123456789.eE").find(s[at]) != std::string::npos) ++at;
    // No character of a number was found, so nothing that can begin a value stands here.
    if (at == start) fail(at, "expected a value");
    v.type = kind::number;
    // Kept as text, so no digits are lost to rounding; converting is up to the caller.
    v.text = s.substr(start, at - start);
    return v;
  }
};

}  // namespace kestrix_test

#endif  // KESTRIX_TESTS_SUPPORT_JSON_HPP
