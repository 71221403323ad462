// A data file, possibly on a shared network folder, presented as an
// IFormatter: a UTF-8 binary formatter over a file stream. The article-base
// files are read and written through it.
//
// Guarantees:
// - The opening kind decides what this object and others may do at the same
//   time, across processes: 0 (and any value other than 1 to 3) read, others
//   read; 1 read, others read and write; 2 read and write, others read; 3 read
//   and write, nobody else. A conflicting opening fails as a sharing violation.
// - Replacing an existing file never leaves its name empty: the old content is
//   kept aside as a safety copy ("{GUID}" + extension, same folder) while an
//   empty file takes its place in one step; once the new file is open the
//   copy is deleted, and if the opening fails the old file is put back.
//   A file this process may not write is not replaced ("Impossible de créer
//   le fichier %s", the file untouched), although the folder's rights would
//   let it be moved aside.
// - With the retry flag, an opening that fails (a locked file) is tried again
//   every `kPauseReessaiMs` milliseconds, at most `kNombreMaxEssais` times; then
//   "Impossible de créer le fichier %s" is raised and the old file is back.
// - The object's IFormatter is its formatter's, counted on the object, so
//   holding it keeps the whole file open.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

class TStream;
class TBinaryFormatter;
struct IFormatter;

NV_RESOURCESTRING(SFCreateErrorFichierReseau, u"Impossible de créer le fichier %s");

class TFichierReseau : public TObjetInterfacable {
  NV_CLASSE(TFichierReseau, TObjetInterfacable);

 public:
  static constexpr int32_t kPauseReessaiMs = 100;
  static constexpr int32_t kNombreMaxEssais = 50;
  static constexpr int32_t kTailleTamponCopie = 1024 * 1024;

  // CreateSurFlux: the formatter over an existing stream.
  TFichierReseau(TStream* flux, bool possedeFlux);
  // Create: opens `nomFichier` (see the header).
  TFichierReseau(StringView nomFichier, int32_t typeOuverture, bool creerSiAbsent, bool remplacer, bool reessayer);
  // CreateCopie: opens like Create, then copies the whole of the source's
  // stream, from its start, into the new file when it is not empty.
  TFichierReseau(TFichierReseau& source, StringView nomFichier, int32_t typeOuverture, bool creerSiAbsent,
                 bool remplacer, bool reessayer);
  ~TFichierReseau() override;

  // The formatter of the file, as IFormatter (counted on this object).
  RefPtr<IFormatter> Formateur();
  TStream* Flux() const;
  // Whether the stream is a file stream whose file the system still reaches.
  bool FichierAccessible() const;

  bool TrouverInterface(const GUID& iid, void** out) override;

 private:
  void Ouvrir(StringView nomFichier, int32_t typeOuverture, bool creerSiAbsent, bool remplacer, bool reessayer);
  void CreerFormateur(TStream* flux, bool possedeFlux);
  void LibererFormateur();

  TBinaryFormatter* FFormateur = nullptr;
};
