// The changes set, new-schedule and delete-schedule make to a document:
// values as VARNCFG's screens would make them, entries added as the
// schedule list's Ins adds them and removed as its Del removes them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/document.h"

namespace config {

struct Change {
  std::string key;    // as get takes it: "logLevel", "schedule.2.when"
  std::string value;  // as get prints it
};

// Applies the changes in the order given, each to the result of those
// before it; "" or "KEY: reason" for the first one that does not fit (the
// document is then partly changed: the caller drops it).
std::string ApplyChanges(Document& document, const std::vector<Change>& changes);

// Appends an entry made from the record a new schedule starts from; its
// number from 1, or 0 when the list already holds ten.
std::size_t AppendEntry(Document& document);

// Removes entry `number` (from 1) and moves the later ones up; with the
// last one gone there is no SCHEDULE.DAT, as VARNCFG leaves an empty list.
// False when there is no such entry.
bool RemoveEntry(Document& document, std::size_t number);

}  // namespace config
