// A formatter kind for the tests of command streams and of the formatter
// registry, as a base file's formatter writes commands: a "CMD" frame (the
// string "CMD", an Int32 size patched after writing, then the command object
// with its class written as its alias). Its files start with the signature
// 0x4E56 followed by their version (Int32 count, Cardinal numbers).
// Also: blocks that note the commands aimed at them. Header-only: the fuzz
// targets use it too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "database/commands/CommandesModifications.h"
#include "database/commands/NetFormatter.h"
#include "database/persistence/ExceptionsBase.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "tests/database/BaseEssai.h"

namespace nvtest {

NV_RESOURCESTRING(SLireCommandeEssaiErreur, u"LireCommande : Erreur chargement");

class TFormateurEssai : public TNetFormatter {
  NV_CLASSE(TFormateurEssai, TNetFormatter);

 public:
  using TNetFormatter::TNetFormatter;
  static constexpr uint16_t kSignature = 0x4E56;

  static bool ReconnaitSignature(uint16_t ASignature, StringView, IFormatter*) { return ASignature == kSignature; }
  static TypeProduitNorvane ProduitFichier() { return PNV_BASEUTILISATEUR; }

  int32_t LireInfosEntete(uint8_t, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                               RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) override {
    GetFlux()->SetPosition(0);
    if (LireWord() != kSignature) return -1;
    AVersion.Deserialiser(CommeIFormatter());
    AGenre = ProduitFichier();
    AInfosEntete = nullptr;
    return 1;
  }

  bool ProchaineEstCommande() override { return LireSiString(u"CMD"); }

  RefPtr<IResultat> LireCommande(TCommandeModification*& ACommande) override {
    ACommande = nullptr;
    const int32_t taille = LireInteger();
    const int64_t debut = GetFlux()->Position();
    if (taille < 0 || taille > GetFlux()->Size() - debut)
      throw EExceptionLectureStream(ErreurDeMessage(LoadResString(SLireCommandeEssaiErreur)));
    TObjetInterfacable* objet = LireObjet(ClasseFormat<TFSFichierCommandes>());
    auto* commande = dynamic_cast<TCommandeModification*>(objet);
    if (!commande) {
      if (objet) LibererObjetLu(objet);
      throw EInvalidCast(STranstypageBlocIncorrect);
    }
    if (GetFlux()->Position() != debut + taille) {
      LibererObjetLu(commande);
      throw EExceptionLectureStream(ErreurDeMessage(LoadResString(SLireCommandeEssaiErreur)));
    }
    ACommande = commande;
    return nullptr;
  }

  RefPtr<IResultat> EcrireCommande(TCommandeModification* ACommande) override {
    TStream* flux = GetFlux();
    flux->Seek(0, soEnd);
    EcrireString(u"CMD");
    const int64_t position = flux->Position();
    EcrireInteger(0);
    EcrireObjet(ACommande, ClasseFormat<TFSFichierCommandes>());
    const int64_t fin = flux->Position();
    flux->SetPosition(position);
    EcrireInteger(static_cast<int32_t>(fin - position - 4));
    flux->SetPosition(fin);
    return nullptr;
  }
};

class TListeFormateursEssai : public TListeNetFormatterClass {
  NV_CLASSE(TListeFormateursEssai, TListeNetFormatterClass);

 public:
  TListeFormateursEssai() : TListeNetFormatterClass(nullptr) {}
  void Initialiser() override {
    FClasseCourante = ClasseNetFormatter<TFormateurEssai>();
    FClassesConnues = {FClasseCourante};
  }
};

// Notes the commands aimed at it ("MP" as "<set>:<index>", "NO" as
// "NO:<request>"), applies "MP" to the base's parameter objects and executes
// "NO" with the interlocutor it is given; `AvantExecution` runs first (to
// refuse, re-enter or hold back).
class TBlocCommandesEssai : public TCustomNetDonnee {
  NV_CLASSE(TBlocCommandesEssai, TCustomNetDonnee);

 public:
  TBlocCommandesEssai(String ANom, TBaseXi* ABase = nullptr, TObjetInterfacable* ANetBase = nullptr)
      : TCustomNetDonnee(ANetBase, std::move(ANom)), Base(ABase) {}

  TBaseXi* Base;
  IInterlocuteur* Interlocuteur = nullptr;
  std::vector<std::string> Executees;
  std::function<void(TCommandeModification*)> AvantExecution;
  // What the execution answers (nothing when not set).
  std::function<RefPtr<IResultat>(TCommandeModification*)> Resultat;

  RefPtr<IResultat> TraiterCommande(TCommandeModification* ACommande) override {
    RefPtr<IResultat> resultat = Resultat ? Resultat(ACommande) : nullptr;
    if (AvantExecution) AvantExecution(ACommande);
    if (auto* mp = dynamic_cast<TCommandeModificationParametreBase*>(ACommande)) {
      Executees.push_back(ToUtf8(mp->NomParametres) + ":" + std::to_string(mp->Indice));
      if (Base && mp->Parametres)
        for (TParametresBase* p : Base->Parametres())
          if (p->NomClasse() == mp->NomParametres) p->AppliquerModification(mp->Indice, *mp->Parametres);
    } else if (auto* no = dynamic_cast<TCommandeNotification*>(ACommande)) {
      Executees.push_back("NO:" + std::to_string(no->NumeroRequete));
      if (Interlocuteur) no->Executer(Interlocuteur);
    }
    return resultat;
  }
  RefPtr<IResultat> LireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> LireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
};

// An "MP" command on the test base's parameter object, code `AIndice`.
inline RefPtr<TCommandeModificationParametreBase> CommandeMP(TCustomNetDonnee* ABloc, int32_t AIndice,
                                                            int32_t AValeur) {
  const std::vector<RefPtr<ICustomParametre>> parametres = {
      AIndice == 2 ? RefPtr<ICustomParametre>(CreerParametreBooleen(AValeur != 0, u"AActif"))
                   : RefPtr<ICustomParametre>(CreerParametreInteger(AValeur, u"ATailleMin"))};
  return New<TCommandeModificationParametreBase>(ABloc, u"TParametresEssai", AIndice, parametres);
}

inline RefPtr<TCommandeNotification> CommandeNO(TCustomNetDonnee* ABloc, int32_t ANumeroRequete) {
  RefPtr<TCommandeNotification> no = New<TCommandeNotification>();
  no->SetCible(ABloc);
  no->NumeroRequete = ANumeroRequete;
  return no;
}

}  // namespace nvtest
