// The growable memory stream of the formatters, and `AjusterCapacite`.
//
// `TFluxMemoire` is a `TStream` over one contiguous buffer that grows
// geometrically, so that a long run of small writes costs one copy each. A
// formatter writing into it reaches `EcrireDirect` / `LireDirect` without a
// virtual call; `Read` and `Write` are final so that those shortcuts always
// mean the same as the stream's own operations. Reading never moves past the
// end: a short read answers fewer bytes, as every stream does.
//
// A stream may also borrow bytes it only reads (`TEmprunt`): no copy is made
// until something would change them (a write, a new size, the writable
// `Memory()`), which first gives the stream a buffer of its own. The bytes
// must outlive the stream and stay as they are while it borrows them.
//
// A stream may instead write into a byte vector of its caller's (`TDans`):
// its buffer is the vector's, which the stream leaves sized to its content,
// so that the bytes need no copy to be taken out.
//
// `AjusterCapacite(flux, minimum)` grows a memory stream's buffer to at least
// `minimum` bytes (writers call it before many small writes); any other
// stream is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/texts/Flux.h"

class TFluxMemoire : public TStream {
 public:
  TFluxMemoire() = default;
  // A stream holding a copy of `octets`, positioned at 0.
  explicit TFluxMemoire(const TBytes& octets);
  TFluxMemoire(const void* octets, size_t nombre);
  // A stream over `octets` borrowed, not copied, positioned at 0.
  struct TEmprunt {};
  TFluxMemoire(TEmprunt, const void* octets, size_t nombre)
      : FMemoire(static_cast<uint8_t*>(const_cast<void*>(octets))),
        FTaille(static_cast<int64_t>(nombre)),
        FEmprunte(nombre > 0) {
    if (!FEmprunte) FMemoire = nullptr;
  }
  // A stream writing into `cible`, positioned at 0 and empty: the vector's
  // bytes are the room it grows into first (written over, not zero-filled
  // again; a vector grows zero-filled), the vector is sized to the stream's
  // content when the stream ends. `cible` must outlive the stream and not be
  // touched while it lives.
  struct TDans {};
  TFluxMemoire(TDans, TBytes& cible)
      : FMemoire(cible.data()), FCapacite(static_cast<int64_t>(cible.size())), FCible(&cible) {}
  ~TFluxMemoire() override;

  int64_t Read(void* tampon, int64_t nombre) final;
  int64_t Write(const void* tampon, int64_t nombre) final;
  int64_t Seek(int64_t decalage, TSeekOrigin origine) override;
  int64_t GetSize() override { return FTaille; }
  void SetSize(int64_t taille) override;

  // Grows the buffer to at least `minimum` bytes; the size does not change.
  void AjusterCapacite(int64_t minimum);
  int64_t Capacite() const { return FCapacite; }
  void Clear();

  const uint8_t* Memory() const { return FMemoire; }
  // Writable: borrowed bytes are first copied into a buffer of the stream's own.
  uint8_t* Memory() {
    if (FEmprunte) [[unlikely]]
      Posseder(FTaille);
    return FMemoire;
  }
  bool Emprunte() const { return FEmprunte; }
  // A copy of the whole content.
  TBytes Octets() const { return TBytes(FMemoire, FMemoire + FTaille); }

  // Position and size without a virtual call.
  int64_t PositionDirecte() const { return FPosition; }
  int64_t TailleDirecte() const { return FTaille; }
  // What remains to read from the position.
  int64_t Restant() const { return FTaille > FPosition ? FTaille - FPosition : 0; }
  // Where a writer that filled the buffer itself, from the position on and
  // within the capacity, stopped: the position moves there and the size
  // grows to it. Nothing changes when it is the position already (so that a
  // gap past the end is zero-filled by the first real write, as ever).
  void AvancerEcriture(int64_t position) {
    if (position == FPosition) return;
    FPosition = position;
    FTaille = position > FTaille ? position : FTaille;
  }
  // Where a reader that took bytes from the buffer itself stopped.
  void AvancerLecture(int64_t position) { FPosition = position; }

  // Writes `nombre` bytes at the position, growing the stream as needed.
  void EcrireDirect(const void* tampon, size_t nombre) {
    std::memcpy(EspaceEcriture(nombre), tampon, nombre);
  }
  // Room for `nombre` bytes at the position, which moves past them; the
  // caller fills the room at once.
  // Inline while the room is in the buffer and no gap is left before it;
  // growing and zero-filling a gap are out of line.
  [[gnu::always_inline]] uint8_t* EspaceEcriture(size_t nombre) {
    const int64_t debut = FPosition;
    const int64_t fin = debut + static_cast<int64_t>(nombre);
    if (fin > FCapacite || debut > FTaille) [[unlikely]]
      return EspaceEcritureAgrandie(fin);
    FTaille = fin > FTaille ? fin : FTaille;
    FPosition = fin;
    return FMemoire + debut;
  }
  // Exactly `nombre` bytes, or false with nothing read and the position unchanged.
  bool LireDirect(void* tampon, size_t nombre) {
    const uint8_t* p = EspaceLecture(nombre);
    if (!p) return false;
    std::memcpy(tampon, p, nombre);
    return true;
  }
  // The next `nombre` bytes in place, the position moving past them; null,
  // with the position unchanged, when fewer remain.
  [[gnu::always_inline]] const uint8_t* EspaceLecture(size_t nombre) {
    if (static_cast<uint64_t>(Restant()) < nombre) return nullptr;
    const uint8_t* p = FMemoire + FPosition;
    FPosition += static_cast<int64_t>(nombre);
    return p;
  }

 private:
  void Agrandir(int64_t minimum);
  // Borrowed bytes copied into a buffer of at least `capacite` bytes.
  void Posseder(int64_t capacite);
  uint8_t* EspaceEcritureAgrandie(int64_t fin);

  uint8_t* FMemoire = nullptr;
  int64_t FTaille = 0;
  // 0 while borrowing: any write goes through Agrandir, which copies first.
  int64_t FCapacite = 0;
  int64_t FPosition = 0;
  bool FEmprunte = false;
  TBytes* FCible = nullptr;  // the vector written into (TDans)
};

// Grows a memory stream's buffer to at least `minimum` bytes; does nothing to
// any other stream.
void AjusterCapacite(TStream& flux, int64_t minimum);
