// The byte queue of one direction of a TCP connection over the form library's
// non-blocking sockets: received bytes are chained chunk by chunk as the
// socket reports them (never copied into one block), read back in any amounts,
// and bytes to send are written out as far as the socket accepts them.
//
// A large frame can be received whole into one chunk (`PreparerTrame`) and
// its bytes then taken out of the buffer with that chunk (`Preter`), instead
// of being copied out of the chunks it arrived in.
//
// Reading can be undone: `Sauver`, one or more `Get`, then `ReInitSauvegarde`
// to commit (the chunks read are freed) or `Restaurer` to go back. Adding data
// in the middle of such a sequence is supported as well: the chain stays one
// list from the oldest chunk still held to the newest.
//
// The buffer counts its own references (it is not an interfaced object): it
// starts with one, and the last `ReleaseRef` frees it, so it must be created
// with `new`. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// What the buffer needs of a non-blocking socket.
class TSocketNonBloquant {
 public:
  virtual ~TSocketNonBloquant() = default;
  // Bytes waiting to be received (0 or less: none).
  virtual int32_t LongueurReception() = 0;
  // Bytes actually received (0 when none waits, or at the peer's end), or
  // -1 on an error.
  virtual int32_t Recevoir(void* tampon, int32_t nombre) = 0;
  // Bytes the socket accepted, or -1 on an error (nothing was sent).
  virtual int32_t Envoyer(const void* tampon, int32_t nombre) = 0;
};

// The same over a POSIX socket descriptor (not owned); sends never block and
// never raise SIGPIPE.
class TSocketNonBloquantPosix : public TSocketNonBloquant {
 public:
  explicit TSocketNonBloquantPosix(int descripteur) : FDescripteur(descripteur) {}
  int32_t LongueurReception() override;
  int32_t Recevoir(void* tampon, int32_t nombre) override;
  int32_t Envoyer(const void* tampon, int32_t nombre) override;

 private:
  int FDescripteur;
};

// A chunk: its head fields and its bytes, in one allocation. Its room is its
// size but for a chunk made for a frame, filled by the receives that follow.
struct TypeBufferAvecEntete {
  TypeBufferAvecEntete* Suivant;
  uint32_t TailleDonnees;
  uint32_t Capacite;
  uint8_t* Donnees() { return reinterpret_cast<uint8_t*>(this + 1); }
};

class TBufferDynamique {
 public:
  // The size hint is not used: chunks take the size of what arrives.
  explicit TBufferDynamique(int32_t tailleIndicative = 0);
  TBufferDynamique(const TBufferDynamique&) = delete;
  TBufferDynamique& operator=(const TBufferDynamique&) = delete;

  void AddRef() { ++FRefCount; }
  // Nothing, and false, when the count is already below 1; else one
  // reference less, the buffer freed with the last; true when it was freed.
  bool ReleaseRef();

  // Chains a copy of the bytes; 0 bytes add nothing. Always true.
  bool Put(const void* donnees, uint32_t nombre);
  // False when the socket has nothing pending; otherwise one chunk of what
  // it gave (none on a receive error), or what it gave into the room of a
  // chunk made for a frame, and true. A receive that empties the
  // socket, or fails, makes the next call answer false without asking the
  // socket (call again at its next readiness).
  bool LireSocket(TSocketNonBloquant& socket);
  // False, with nothing moved, when fewer than `nombre` bytes are readable.
  bool Get(void* destination, uint32_t nombre);
  // The same, the bytes appended to `destination` (never zero-filled first).
  bool GetAjout(std::vector<uint8_t>& destination, uint32_t nombre);
  uint32_t GetSize() const;

  // A frame of `nombre` bytes starts at the read position and only a part
  // of it is here: for a large frame (kTrameEnUnMorceau to
  // kTrameEnUnMorceauMax bytes), that part moves into a chunk with room for
  // the whole frame, which the next receives fill. Nothing otherwise, nor
  // while a reading is saved, nor when the first chunk is that chunk already.
  void PreparerTrame(uint32_t nombre);
  static constexpr uint32_t kTrameEnUnMorceau = 64 * 1024;
  static constexpr uint32_t kTrameEnUnMorceauMax = 64 * 1024 * 1024;
  // The next `nombre` bytes (1 or more) when they are the rest of the first
  // chunk and no chunk before it is held for a `Restaurer`: that chunk leaves
  // the buffer, held by `garde` (the bytes stay valid as long as it), and the
  // read position moves past them; what was saved can no longer be restored
  // (commit with `ReInitSauvegarde`). Empty, with nothing moved, otherwise.
  std::span<const uint8_t> Preter(uint32_t nombre, std::shared_ptr<void>& garde);
  bool EstVide() const { return FPremier == nullptr; }

  void Sauver();
  void Restaurer();
  void ReInitSauvegarde();
  void Clear();
  // Writes as much as the socket accepts, 1024 bytes at a time; what it does
  // not accept stays for the next call. Always true.
  bool EcrireSocket(TSocketNonBloquant& socket);

 private:
  ~TBufferDynamique();
  static TypeBufferAvecEntete* NouveauMorceau(uint32_t taille);
  void Chainer(TypeBufferAvecEntete* morceau);
  // Frees the chunks from FSauvePremier up to, not including, FPremier.
  void LibererLus();
  // Reads `nombre` bytes (there are that many), handing each chunk's part to
  // `recevoir(debut, taille)`; used-up chunks stay allocated.
  template <class Recevoir>
  void Lire(uint32_t nombre, Recevoir&& recevoir);

  TypeBufferAvecEntete* FPremier = nullptr;
  TypeBufferAvecEntete* FDernier = nullptr;
  TypeBufferAvecEntete* FSauvePremier = nullptr;
  int32_t FSauveSrc = -1;
  uint32_t FSrc = 0;
  int32_t FRefCount = 1;
  // The size of a receive when nothing says more waits.
  static constexpr int32_t kMorceauLecture = 16384;
  bool FDernierePleine = false;  // the last receive filled its chunk: more may wait
  bool FSocketVide = false;      // the last receive emptied the socket, or failed
};
