// A library of the system opened when the program first calls one of its functions, not when
// the program starts: a start then maps and relocates only what its window and first picture
// use. The functions of such a library that the program calls are defined in this folder under
// their own names (CurlFunctions.cpp, ...), so callers include the library's header and call it
// as ever; each definition finds the library's own function on its first call (Call). The
// program is not linked with these libraries.
#pragma once

#include <mutex>
#include <string>
#include <utility>

class TSharedLibrary {
 public:
  // SoName: the file name the library's packages install, such as "libcurl.so.4".
  explicit TSharedLibrary(std::string SoName) : soName_(std::move(SoName)) {}
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // The address of the library's function Name, opening the library on the first call. When the
  // library or the function cannot be had, raises Exception "The library SONAME cannot be
  // loaded: REASON" and tries again at the next call.
  void* Function(const char* Name);
  // Function as F, the type of the header's declaration: Function<decltype(&name)>("name").
  template <class F>
  F Function(const char* Name) {
    return reinterpret_cast<F>(Function(Name));
  }
  // The library's function Name called with the arguments, as the definition that stands for
  // the header's declaration Declared calls it: return Gif().Call<&DGifGetLine>("DGifGetLine",
  // GifFile, GifLine, GifLineLen). The function is looked up until a call finds it, then kept;
  // Declared belongs to this library.
  template <auto Declared, class... Arguments>
  decltype(auto) Call(const char* Name, Arguments... arguments) {
    static const auto real = Function<decltype(Declared)>(Name);
    return real(arguments...);
  }

 private:
  const std::string soName_;
  std::mutex lock_;
  void* handle_ = nullptr;
};
