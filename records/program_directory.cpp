/*
 * Opens a directory once and does its look-ups through that descriptor; the stored absolute name
 * serves to tell whether the same directory still stands there.
 */
#include "records/program_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "records/bare_name.h"
#include "records/regular_file.h"

namespace records {
namespace {

std::string AbsoluteName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(path.empty() ? "." : path, error);
  // Normalising works on the text alone and follows no links; on an error the path stays as given.
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

// fd_ must stay declared before error_, because the initializer of error_ already fills it.
ProgramDirectory::ProgramDirectory(const std::string& path)
    : error_(OpenDirectoryAt(AT_FDCWD, path.empty() ? "." : path, fd_)),
      name_(AbsoluteName(path)) {}

std::string ProgramDirectory::NameOf(std::string_view upperName) const {
  return FindNameIgnoringCaseAt(fd_.get(), upperName);
}

bool ProgramDirectory::InPlace() const {
  struct stat held {
  }, named{};
  // A link count of 0 means the held directory has been removed.
  if (::fstatat(fd_.get(), ".", &held, 0) != 0 || held.st_nlink == 0) return false;
  if (::stat(name_.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace records
