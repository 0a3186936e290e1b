/*
 * Creates folder trees and picks unused temporary-file names. MakeDirectoryTree recurses to the
 * parent before it creates each level, so folders are made from the top down. MakeTempFileName
 * keeps drawing names from a mutex-guarded generator until lstat finds no entry with that name.
 */
#include "engine/base/FileUtils.h"

#include <sys/stat.h>

#include <mutex>
#include <random>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

Integer NameNumber() {
  static std::mutex lock;
  // Seeded once from random_device on first use; the mutex lets several threads draw names at the
  // same time.
  static std::mt19937 gen{std::random_device{}()};
  std::lock_guard<std::mutex> hold(lock);
  return Integer(std::uniform_int_distribution<std::int32_t>(0, 2147483646)(gen));
}

bool PathExists(const std::string& name) {
  struct stat st;
  // lstat rather than stat, so a dangling symbolic link still counts as a taken name.
  return ::lstat(name.c_str(), &st) == 0;
}

}  // namespace

bool IsDirectory(const std::string& Path) { return DirectoryExists(Path); }

void MakeDirectoryTree(const std::string& Path) {
  if (Path.empty()) throw Exception("Cannot Create Directory");
  std::string path = Path;
  // The trailing '/' is dropped so that rfind finds the parent's separator: "a/b/" gives the
  // parent "a".
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/" || IsDirectory(path)) return;
  std::size_t slash = path.rfind('/');
  // "/a" gives the parent "/", which returns at once; a single relative name such as "a" gives "",
  // and the recursion then raises.
  std::string parent = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  if (parent != path) {
    MakeDirectoryTree(parent);
    CreateDir(path);
  }
}

std::string TempFileNameCandidate(const std::string& Prefix, const std::string& Folder) {
  return Folder + Prefix + "-" + IntToHex(std::uint64_t(NameNumber()), 8) + ".tmp";
}

void MakeTempFileName(const std::string& Prefix, const std::string& Folder, std::string& Name) {
  do Name = TempFileNameCandidate(Prefix, Folder);
  while (PathExists(Name));
}
