// Theme services: whether the desktop draws controls with visual styles.
// This platform draws the classic look only, so callers take their
// unthemed paths.
#pragma once

inline bool ThemeServicesEnabled() { return false; }
