#pragma once

// The program ships as two editions built from the same objects; each main()
// sets the edition before anything else runs, and behaviour that differs asks it.
enum class Edition { Russian, English };

Edition CurrentEdition();
void SetEdition(Edition edition);
inline bool IsEnglishEdition() { return CurrentEdition() == Edition::English; }
