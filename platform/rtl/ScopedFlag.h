// Sets a Boolean for the life of a scope and puts its earlier value back at
// the end, also when an exception leaves the scope: the "while I am doing
// this" flags that keep handlers from re-entering.
#pragma once

class TScopedFlag {
 public:
  explicit TScopedFlag(bool& flag, bool value = true) : flag_(flag), kept_(flag) { flag_ = value; }
  ~TScopedFlag() { flag_ = kept_; }
  TScopedFlag(const TScopedFlag&) = delete;
  TScopedFlag& operator=(const TScopedFlag&) = delete;

 private:
  bool& flag_;
  bool kept_;
};
