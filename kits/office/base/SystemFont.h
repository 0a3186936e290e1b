// The face the kit's controls take when told to use the system's font: the
// newer system face "Segoe UI" where the system has it, else "Tahoma". The
// test stands for asking the system library for its newer locale function;
// here the newer face is always available ("Segoe UI" is drawn with Tahoma).
#pragma once

bool HasGetLocaleInfoEx();
// "Segoe UI" when HasGetLocaleInfoEx, else "Tahoma".
const char* SystemFontFace();
