// The merged image of a document with transparency is stored as a preview over white: each
// colour channel holds colour x alpha + white x (1 - alpha). These routines take the white
// out again with the alpha: c = (m - white + a) x white / a, rounded and held in range; a = 0
// keeps m. Grey, RGB and CMYK (stored as the file holds them: 255 is no ink) are measured from
// their largest value, Lab's L too, and Lab's a and b from their neutral 0. Palette and 1-bit
// pictures are not blended and stay as they are. The writer stores a merged image with
// transparency the same way.
#pragma once

#include "engine/formats/psd/PsdInput.h"

class TMXORVBitmap;

// Reads the merged image's transparency channel (Depth 8 or 16; its rows next in Rows) into
// Target's alpha channel, high bytes of 16-bit samples, and un-blends Target's colours with
// the samples at their full depth. Returns how many rows from the top were whole (PsdReadRow).
Integer PsdReadMergedAlpha(TPsdInput& In, TPsdRows& Rows, TMXORVBitmap& Target, Integer Depth);

// Un-blends Bitmap's colours with its alpha channel; nothing without one or with a full one.
void PsdUnblendMerged(TMXORVBitmap& Bitmap);

// A row of Count samples of one channel as the file stores them (Depth 8, or 16 big-endian)
// laid over White (the largest sample, or the neutral value 128 of Lab's a and b in the file)
// with 8-bit alpha values: m = White + (c - White) x a, rounded.
void PsdBlendOverWhite(Byte* Row, const Byte* Alpha, Integer Count, Integer Depth, Integer White);
