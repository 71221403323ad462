#include "administration/entities/GestionASMessages.h"

#include <cmath>

#include "administration/entities/GestionServeurAdministreSignale.h"
#include <cstdio>

#include "foundation/diagnostics/Debogage.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"

namespace {

// Whole seconds between two local times (truncated).
int64_t AgeEnSecondes(TDateTime ADepuis, TDateTime AMaintenant) {
  return static_cast<int64_t>(std::floor((AMaintenant.Value - ADepuis.Value) * 86400.0 + 1e-6));
}

}  // namespace

TGestionASMessages::TGestionASMessages(TEntiteAdministrable* AEntite, TypeHorloge AHorloge)
    : TAvecInterfaces(false), FEntite(AEntite), FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return UtcMsEnDateTime(MaintenantUtcMs(), false); })) {
  FEntite->EnregistrerObjet<TGestionASMessages>(this, true, true, true);
}

void TGestionASMessages::PurgerMessages() {
  const TDateTime maintenant = FHorloge();
  size_t premier = 0;
  while (premier < FMessages.size() && AgeEnSecondes(FMessages[premier].Date, maintenant) > kAgeMaxMessageServeur)
    ++premier;
  if (premier == 0) return;
  FMessages.erase(FMessages.begin(), FMessages.begin() + static_cast<std::ptrdiff_t>(premier));
  // The debugger's output: the standard error while a debugger is attached.
  if (DebogueurPresent())
    std::fprintf(stderr, "%s\n",
                 ToUtf8(Format(u"suppression de %d vieux messages (reste %d)", static_cast<int64_t>(premier),
                               static_cast<int64_t>(FMessages.size())))
                     .c_str());
}

void TGestionASMessages::SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) {
  PurgerMessages();
  TypeMessagesServeur message;
  message.Message = AMessage;
  message.Titre = ATitre;
  message.Date = FHorloge();
  message.FormatHTML = AFormatHTML;
  FMessages.push_back(std::move(message));
  FEntite->ForcerActualisationDifferee(false, 0, 0);
}

bool TGestionASMessages::ExtraireMessage(TypeMessagesServeur& AMessage) {
  PurgerMessages();
  if (FMessages.empty()) return false;
  AMessage = std::move(FMessages.front());
  FMessages.erase(FMessages.begin());
  return true;
}

// The subscription to the server's notifications: counted by the fan-out, it
// forwards to the queue while the queue lives.
class TGestionASMessagesServeur::TRelais : public TAvecInterfaces<TObjetInterfacable, INotificationMessagesServeur> {
 public:
  explicit TRelais(TGestionASMessages* AFile) : TAvecInterfaces(true), FFile(AFile) {}
  void SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) override {
    if (FFile) FFile->SurAjoutMessage(AMessage, ATitre, AFormatHTML);
  }
  TGestionASMessages* FFile;
};

TGestionASMessagesServeur::TGestionASMessagesServeur(TGestionServeurAdministreSignale* AEntite)
    : TGestionASMessages(AEntite), FServeur(AEntite) {
  RefPtr<TRelais> relais = New<TRelais>(this);
  FRelais = relais->InterfaceDeBase();
  FServeur->GetAbonnesMessages()->Abonner(FRelais, false);
}

TGestionASMessagesServeur::~TGestionASMessagesServeur() {
  static_cast<TRelais*>(static_cast<IAvecConteneur*>(FRelais.get()))->FFile = nullptr;
  if (auto abonnes = FServeur->GetAbonnesMessages()) abonnes->Desabonner(FRelais);
}

TAfficheurMessagesServeurAS::TAfficheurMessagesServeurAS(TEntiteAdministrable* AEntite)
    : TAvecInterfaces(false), FEntite(AEntite) {
  FEntite->EnregistrerObjet<TAfficheurMessagesServeurAS>(this, true, false, true);
}

namespace {

// The queued messages shown once what was queued before them has run: the
// tile's page among them.
class TTraitementDiffereAfficherMessages : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  TTraitementDiffereAfficherMessages(TEntiteAdministrable* AEntite, bool ADernier)
      : TTraitementDiffereAbonneEntiteAdministrable(AEntite), FDernier(ADernier) {}
  void Executer() override {
    if (!EntiteConnue()) return;
    TEntiteAdministrable* entite = Entite();
    if (!entite->EstAffichee() || EcransAdministration()->AttenteEnCours()) return;
    // Queued again once: behind what the refresh that queued it queued
    // after it (the tab its state changes to).
    if (!FDernier) {
      if (const RefPtr<IGestionTraitementDiffere>& traitements = entite->GestionTraitementDiffere()) {
        traitements->Ajouter(New<TTraitementDiffereAfficherMessages>(entite, true), true);
        return;
      }
    }
    if (auto* afficheur = entite->GetObjet<TAfficheurMessagesServeurAS>()) afficheur->AfficherMessages();
  }

 private:
  bool FDernier;
};

}  // namespace

void TAfficheurMessagesServeurAS::Actualiser() {
  if (!FEntite->EstAffichee()) return;
  if (EcransAdministration()->AttenteEnCours()) return;
  TGestionASMessages* file = FEntite->GetObjet<TGestionASMessages>();
  if (!file || file->Nombre() == 0) return;
  // A box opened from inside the refresh stood over a page not made yet (the
  // tile just chosen, or a tab changed with its state, are made by treatments
  // queued before this one): the page kept the other tile's text or the tab
  // left. Shown after them, the box stands over the tile's own page.
  if (const RefPtr<IGestionTraitementDiffere>& traitements = FEntite->GestionTraitementDiffere())
    traitements->Ajouter(New<TTraitementDiffereAfficherMessages>(FEntite, false), true);
  else
    AfficherMessages();
}

void TAfficheurMessagesServeurAS::AfficherMessages() {
  if (FEnCours) return;
  FEnCours = true;
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{FEnCours};
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  TypeMessagesServeur message;
  for (;;) {
    TGestionASMessages* file = FEntite->GetObjet<TGestionASMessages>();
    if (!file || !file->ExtraireMessage(message)) break;
    if (ecrans->FenetrePrincipaleMinimisee()) continue;
    ecrans->AfficherMessageSimpleAvecDelai(message.Message, message.Titre, 10000, 3, 8, 1, 0, message.FormatHTML);
  }
}
