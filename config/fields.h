// The named fields of the two records as the text shows them: each field
// turns its bytes into a value (or says it cannot show them) and a value
// back into its bytes, marking the bits it owns. Bits no field shows travel
// as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config/value.h"

namespace config {

struct Field {
  const char* key;
  const char* comment;  // the line written above the field
  std::size_t offset;   // the bytes the field lives in, within the record
  std::size_t width;
  std::optional<Value> (*show)(const Field& field, const std::uint8_t* record);
  std::string (*store)(const Field& field, const Value& value, std::uint8_t* record,
                       std::uint8_t* shown);
  bool hex = false;          // integers are written as 0xNN
  bool conditional = false;  // written only where it applies (a weekly rule's days)

  // The value the text shows; none when the stored bytes lie outside what
  // the field can show (they are then carried raw).
  std::optional<Value> Show(const std::uint8_t* record) const { return show(*this, record); }
  // Writes `value` into the record and sets the bits it owns in `shown`:
  // "" or the reason the value does not fit the field.
  std::string Store(const Value& value, std::uint8_t* record, std::uint8_t* shown) const {
    return store(*this, value, record, shown);
  }
};

struct RecordLayout {
  const char* name;  // the file, for messages
  std::size_t size;
  const std::uint8_t* defaults;  // the bytes of a new record
  std::span<const Field> fields;
  std::size_t paletteFrom;  // fields from here on form the palette table
  // Bits every text holds the same (the record version): never raw.
  const std::uint8_t* fixedMask;
};

const RecordLayout& ConfigLayout();
const RecordLayout& ScheduleLayout();

// The field of `key` in the layout (palette fields by "palette.<role>"), or -1.
int FindField(const RecordLayout& layout, std::string_view key);
// The key by which get and set name field `index` ("palette.Window.Frame").
std::string FieldKey(const RecordLayout& layout, std::size_t index);

}  // namespace config
