// How a layer's colour combines with what lies below it in a document, the way other programs
// compose a document's layers (the W3C's Compositing and Blending Level 1): the blend B(Cb, Cs)
// of the layer's operation, and the layer laid over the picture so far with source-over, its
// colour blended only where something lies below it. Colours and coverage are 16 bits a
// channel (0..65535); colours are straight (not multiplied by their coverage), three to a pixel
// in TRGB's order (blue, green, red).
#pragma once

#include "engine/bitmap/RenderTypes.h"
#include "platform/rtl/Types.h"

constexpr Word FullCover = 65535;

// B of Count pixels: Backdrop is Cb, Source is Cs, Blended receives B(Cb, Cs).
using TLayerBlendRow = void (*)(TMXORVRenderOperation Operation, const Word* Backdrop, const Word* Source,
                                Word* Blended, Integer Count);

// The blend of Operation; null for 0 (normal: B is Cs). Operations with a separable W3C blend mode:
// 2 difference, 4 multiply, 8 lighten, 9 darken, 11 screen, 13 exclusion, 14 overlay, 15 hard
// light, 16 soft light (Photoshop's form, sqrt(Cb) over every backdrop), 18 colour dodge, 19 colour
// burn; and 1 (addition) as linear dodge, min(1, Cb + Cs). Any other code (hue, saturation and
// lightness mixes among them) applies the renderer's operation (ApplyRenderOperationRow) to the
// colours rounded to bytes.
TLayerBlendRow LayerBlendFor(TMXORVRenderOperation Operation);

// Count pixels of a layer laid over the picture so far, Colours and Cover, in place. The layer
// covers a pixel by SourceCover[its alpha] (Alpha null: all 255); its colour is Cs' =
// (1 - ab) x Cs + ab x B, with Source Cs, Blended B (Source itself for normal) and ab the
// coverage below, and is laid over with source-over: ao = as + ab x (1 - as),
// Co = (as x Cs' + (1 - as) x ab x Cb) / ao.
void LayOver(Word* Colours, Word* Cover, const Word* Source, const Word* Blended, const Byte* Alpha,
             const Word* SourceCover, Integer Count);
// The same where every pixel below is covered fully (and stays so): Co = Cb + as x (B - Cb).
void LayOverCovered(Word* Colours, const Word* Blended, const Byte* Alpha, const Word* SourceCover, Integer Count);

// A channel of 16 bits as a byte, rounded: v / 257.
inline Byte NarrowWord(Word v) { return Byte((v + 128) / 257); }
// Count channels of bytes as 16 bits (x 257), and back, rounded as NarrowWord.
void WidenBytes(const Byte* Bytes, Word* Words, Integer Count);
void NarrowWords(const Word* Words, Byte* Bytes, Integer Count);
