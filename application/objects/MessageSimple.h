// The simple-message service: every information, error report and yes/no
// question of the program goes through the handler on top of a stack found
// in the extension dictionary (the skinned dialogs register theirs); the
// free functions below are what the rest of the program calls. Here, below
// every screen, because the application objects show messages too.
//
// Without a handler (no stack registered, an empty stack, or a call outside
// the main thread, where nothing may be shown), nothing is shown: a
// confirmation nobody saw is answered "no" (mrNo, 7), everything else "yes"
// (mrYes, 6), or 0 for a timed message of another kind on an empty stack.
// The answers are the form library's modal results.
#pragma once

#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

struct IResultat;
namespace forms {
class TControl;
}

// Kinds of message (others: a general dialog).
inline constexpr uint8_t kGenreInformation = 0;
inline constexpr uint8_t kGenreConfirmation = 1;
inline constexpr uint8_t kGenreInformationOK = 3;
inline constexpr uint8_t kGenreFicheInformation = 4;

// Buttons (bits of the 16-bit mask).
inline constexpr uint16_t kBoutonOui = 1u << 0;
inline constexpr uint16_t kBoutonNon = 1u << 1;
inline constexpr uint16_t kBoutonAnnuler = 1u << 2;
// "&Valider" when the whole mask is Annuler + this bit, else "&Fermer".
inline constexpr uint16_t kBoutonFermer = 1u << 3;
inline constexpr uint16_t kBoutonReessayer = 1u << 4;
inline constexpr uint16_t kBoutonOuiPourTous = 1u << 6;
inline constexpr uint16_t kBoutonNonPourTous = 1u << 7;

// Queue modes: the kind's default, not queueable, queueable.
inline constexpr uint8_t kFileDefaut = 0;
inline constexpr uint8_t kFileNon = 1;
inline constexpr uint8_t kFileOui = 2;

// Options: bit 0, the message is HTML the program made (shown unescaped).
inline constexpr uint8_t kOptionMessageHtml = 1;

inline constexpr int32_t kReponseOui = 6;  // mrYes
inline constexpr int32_t kReponseNon = 7;  // mrNo

// The answer of a message nobody saw.
int32_t ReponseMessageNonAffiche(uint8_t AGenre);

struct IGestionMessageSimple : IInterface {
  NV_IID("{EA0808FA-1677-44C4-83C8-C5A7B6E6B68E}", IInterface);
  virtual int32_t MessageSimple(bool ASkinne, const String& AMessage, const String& ATitre, uint8_t AGenre,
                                uint16_t ABoutons, forms::TControl* AControle, bool AAjusterLargeur, bool AAttendre,
                                uint8_t AModeFile, uint8_t AOptions) = 0;
  virtual int32_t MessageAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelaiMs, uint8_t AGenre,
                                   uint16_t ABoutons, bool AAttendre, uint8_t AModeFile, uint8_t AOptions) = 0;
  virtual int32_t GetNumero() = 0;
};

struct IPileGestionMessageSimple : IGestionMessageSimple {
  NV_IID("{14D6721D-98EB-431A-AE2A-FBA1A83AA75E}", IGestionMessageSimple);
  virtual void Empiler(IGestionMessageSimple* AGestion) = 0;
  // Pops the top handler (nothing on an empty stack).
  virtual void Depiler() = 0;
};

// The stack: calls go to the top handler, which stays on the stack.
class TPileGestionMessageSimple : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
  NV_CLASSE(TPileGestionMessageSimple, TObjetInterfacable);

 public:
  explicit TPileGestionMessageSimple(IGestionMessageSimple* APremier = nullptr);

  int32_t MessageSimple(bool ASkinne, const String& AMessage, const String& ATitre, uint8_t AGenre,
                        uint16_t ABoutons, forms::TControl* AControle, bool AAjusterLargeur, bool AAttendre,
                        uint8_t AModeFile, uint8_t AOptions) override;
  int32_t MessageAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelaiMs, uint8_t AGenre,
                           uint16_t ABoutons, bool AAttendre, uint8_t AModeFile, uint8_t AOptions) override;
  int32_t GetNumero() override { return 0; }
  void Empiler(IGestionMessageSimple* AGestion) override;
  void Depiler() override;
  int32_t Profondeur() const { return static_cast<int32_t>(FPile.size()); }

 private:
  std::vector<RefPtr<IGestionMessageSimple>> FPile;
};

// ---- The program's entry points
bool TryGetPileGestionMessageSimple(RefPtr<IPileGestionMessageSimple>& APile);
// The registered stack, only in the main thread; empty otherwise.
void GetGestionMessageSimple(RefPtr<IGestionMessageSimple>& AGestion);
int32_t AfficherMessageSimple(bool ASkinne, StringView AMessage, StringView ATitre, uint8_t AGenre, uint16_t ABoutons,
                              forms::TControl* AControle, bool AAjusterLargeur, bool AAttendre, uint8_t AModeFile,
                              uint8_t AOptions);
// Oui / Non; mrYes or mrNo.
int32_t DemanderConfirmation(StringView AMessage, StringView ATitre = {}, uint8_t AOptions = 0);
int32_t AfficherInformation(StringView AMessage, StringView ATitre = {}, uint8_t AOptions = 0);
int32_t AfficherMessage(StringView AMessage, uint8_t AOptions = 0);
int32_t AfficherMessageAvecTitre(StringView AMessage, StringView ATitre, uint8_t AOptions = 0);
int32_t AfficherMessageSimpleAvecDelai(StringView AMessage, StringView ATitre, int32_t ADelaiMs, uint8_t AGenre,
                                       uint16_t ABoutons, bool AAttendre, uint8_t AModeFile, uint8_t AOptions);
// A cancellation with AIgnorerAnnulation answers 1 at once; otherwise the
// result's message and details, kind 0 for an error, else 3, with Fermer.
int32_t AfficherResultat(IResultat* AResultat, StringView ATitre = {}, bool AIgnorerAnnulation = false,
                         uint8_t AModeFile = kFileDefaut, bool AAjusterLargeur = false);

NV_RESOURCESTRING(SOuvertureImpossibleTitre, u"Ouverture impossible");

// The program's opener says in words a link, file or folder that the
// desktop's handler failed to open once started (foundation/system/
// OuvertureShell.h); these route those words, from the thread that watched
// the handler, to an error box titled SOuvertureImpossibleTitre shown in the
// main thread (the standard error when no box can show). Installed with the
// skinned boxes.
void InstallerSignalementOuvertures();
void RetirerSignalementOuvertures();
