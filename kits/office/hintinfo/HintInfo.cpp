/*
 * Holds what a rich hint shows. Assign copies into this object's own notes list and picture rather
 * than taking the source's objects.
 */
#include "kits/office/hintinfo/HintInfo.h"

TVorHintInfo::TVorHintInfo()
    : picture_(std::make_unique<TGDIPPicture>()), notes_(std::make_unique<TStringList>()) {}

TVorHintInfo::~TVorHintInfo() = default;

void TVorHintInfo::Assign(const TPersistent* source) {
  auto* info = dynamic_cast<const TVorHintInfo*>(source);
  if (!info || info == this) return;
  title_ = info->title_;
  notes_->Assign(info->notes_.get());
  showHelp_ = info->showHelp_;
  picture_->Assign(info->picture_.get());
}
