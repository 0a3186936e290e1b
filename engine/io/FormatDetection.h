// Content detection: the file type of a stream or file from its first bytes, and the probes it
// asks. Every probe puts the stream position back.
#pragma once

#include <string>

#include "engine/io/FileFormats.h"

// 0 when unknown; the position is the same afterwards. Never raises.
TMXORVFileType FindStreamFormat(TStream& Stream);
// The type of a file by content, then by its extension's registry row (see the algorithm in
// the .cpp). Never raises; 0 for an empty name or an unreadable file.
TMXORVFileType FindFileFormat(const std::string& FileName, bool VerifyExtension);

// Signature tests of formats the registry knows. "RIFF" and "AVI " at 8 for AVI; the layers
// file's header (LayersFile.h) with a version above 0.
bool ProbeAvi(TStream& Stream);
bool ProbeTiff(TStream& Stream);
bool ProbeTiffCameraRaw(TStream& Stream);
bool ProbeCameraRaw(TStream& Stream);
bool ProbeIco(TStream& Stream);
bool ProbeCur(TStream& Stream);
bool ProbeTga(TStream& Stream);
bool ProbePxm(TStream& Stream);
bool ProbeJp2Box(TStream& Stream);
bool ProbeJ2kCodestream(TStream& Stream);
bool ProbeDcx(TStream& Stream);
bool ProbeWmf(TStream& Stream);
bool ProbeEmf(TStream& Stream);
bool ProbeLayersFile(TStream& Stream);
// The vector-object formats belong to a vector view this system does not have: no stream is one.
bool ProbeVectorObjects(TStream& Stream);
bool ProbeLayersAndObjects(TStream& Stream);
