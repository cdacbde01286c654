// One value of the text: what a field shows of its bytes, or what a line of
// the text (or a `set`) asks it to hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace config {

struct Value {
  enum class Type : std::uint8_t { Bool, Int, String, List };
  Type type = Type::Int;
  bool flag = false;
  std::int64_t number = 0;
  std::string text;                // UTF-8
  std::vector<std::string> items;  // UTF-8

  static Value Bool(bool b) {
    Value v;
    v.type = Type::Bool;
    v.flag = b;
    return v;
  }
  static Value Int(std::int64_t n) {
    Value v;
    v.type = Type::Int;
    v.number = n;
    return v;
  }
  static Value String(std::string s) {
    Value v;
    v.type = Type::String;
    v.text = std::move(s);
    return v;
  }
  static Value List(std::vector<std::string> list) {
    Value v;
    v.type = Type::List;
    v.items = std::move(list);
    return v;
  }
  bool operator==(const Value&) const = default;
};

}  // namespace config
