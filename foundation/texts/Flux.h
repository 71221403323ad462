// The class library's byte streams: a position, reads and writes by byte
// count, a size. `TFileStream` over a file, `TMemoryStream` and `TBytesStream`
// over memory, `TResourceStream` over a resource of a module (found through the
// loader that the resource layer installs).
//
// Errors are the class library's stream exceptions with their French texts:
// EFOpenError / EFCreateError name the file and the system's reason,
// `ReadBuffer` / `WriteBuffer` raise EReadError / EWriteError on a short
// transfer. Share modes are accepted for compatibility and not enforced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(SReadError, u"Erreur de lecture du flux");
NV_RESOURCESTRING(SWriteError, u"Erreur d'écriture dans le flux");
NV_RESOURCESTRING(SFOpenErrorEx, u"Impossible d'ouvrir le fichier \"%s\". %s");
NV_RESOURCESTRING(SFCreateErrorEx, u"Impossible de créer le fichier \"%s\". %s");
NV_RESOURCESTRING(SResNotFound, u"Ressource %s non trouvée");
NV_RESOURCESTRING(SCantWriteResourceStreamError, u"Impossible d'écrire dans un flux de ressources en lecture seule");

NV_EXCEPTION_CLASS(EResNotFound, Exception);

enum TSeekOrigin : uint8_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// Open modes: one access mode, or-ed with one share mode; fmCreate replaces
// (or creates) the file and opens it for reading and writing.
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;
inline constexpr uint16_t fmCreate = 0xFF00;

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Bytes actually transferred (fewer at the end of the stream or on an error).
  virtual int64_t Read(void* tampon, int64_t nombre) = 0;
  virtual int64_t Write(const void* tampon, int64_t nombre) = 0;
  // The new position.
  virtual int64_t Seek(int64_t decalage, TSeekOrigin origine) = 0;
  virtual int64_t GetSize();
  virtual void SetSize(int64_t taille) = 0;

  int64_t Size() { return GetSize(); }
  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }

  // Exactly `nombre` bytes, or EReadError / EWriteError.
  void ReadBuffer(void* tampon, int64_t nombre);
  void WriteBuffer(const void* tampon, int64_t nombre);
  // Copies `nombre` bytes from `source`'s position (0: the whole source from
  // its start); answers the count.
  int64_t CopyFrom(TStream& source, int64_t nombre);
};

class TFileStream : public TStream {
 public:
  // Raises EFCreateError (fmCreate) or EFOpenError with the system's reason.
  TFileStream(StringView nomFichier, uint16_t mode);
  // Over a descriptor already open (adopted: closed with the stream).
  TFileStream(int descripteur, StringView nomFichier) : FNomFichier(nomFichier), FDescripteur(descripteur) {}
  ~TFileStream() override;

  int64_t Read(void* tampon, int64_t nombre) override;
  int64_t Write(const void* tampon, int64_t nombre) override;
  int64_t Seek(int64_t decalage, TSeekOrigin origine) override;
  void SetSize(int64_t taille) override;

  const String& FileName() const { return FNomFichier; }
  int Handle() const { return FDescripteur; }

 private:
  String FNomFichier;
  int FDescripteur = -1;
};

// A stream over bytes held in memory.
class TCustomMemoryStream : public TStream {
 public:
  int64_t Read(void* tampon, int64_t nombre) override;
  int64_t Seek(int64_t decalage, TSeekOrigin origine) override;
  int64_t GetSize() override { return static_cast<int64_t>(FDonnees.size()); }

  const uint8_t* Memory() const { return FDonnees.data(); }

 protected:
  TBytes FDonnees;
  int64_t FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
 public:
  TMemoryStream() = default;
  int64_t Write(const void* tampon, int64_t nombre) override;
  void SetSize(int64_t taille) override;
  void Clear() { FDonnees.clear(); FPosition = 0; }
  uint8_t* Memory() { return FDonnees.data(); }
};

class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(TBytes octets = {}) { FDonnees = std::move(octets); }
  const TBytes& Bytes() const { return FDonnees; }
};

// How the resource layer finds the bytes of a module's resource: true with the
// bytes, false when the module has no such resource.
using TChargeurRessources = bool (*)(uintptr_t module, StringView nom, StringView type, TBytes& contenu);
// Installs the loader and answers the previous one (nullptr: none).
TChargeurRessources DefinirChargeurRessources(TChargeurRessources chargeur);

// A read-only stream over a resource; raises EResNotFound "Ressource %s non
// trouvée" when it is missing.
class TResourceStream : public TCustomMemoryStream {
 public:
  // `module`: the module's handle (the program's own is 0).
  TResourceStream(uintptr_t module, StringView nom, StringView type);
  int64_t Write(const void* tampon, int64_t nombre) override;
  void SetSize(int64_t taille) override;
};
