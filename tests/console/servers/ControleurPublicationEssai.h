// The controller as the publication frame's tests see it: the secondary
// servers of a test user base, and the service that changes them, every call
// noted. Header-only, shared by the suites of tests/console/servers.
#pragma once

#include <vector>

#include "console/servers/FrameParametresPublicationServeurSecondaire.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

namespace essai_publication {

// The controller as the frame sees it: the user base's secondary servers and
// the service that changes them, every call noted; a call named in `Refuse`
// fails as the controller's refusal would.
class TControleurPublicationEssai
    : public TAvecInterfaces<TObjetInterfacable, IServiceServeurSecondaire, IAccesParametresPublication> {
 public:
  // The base is kept as a raw pointer and not owned, so it must outlive the controller.
  explicit TControleurPublicationEssai(nvtest::TBaseUTIEssai* ABase) : TAvecInterfaces(true), FBase(ABase) {}

  bool Connecte() override { return EstConnecte; }
  // For an unknown number it returns false and leaves `AServeur` untouched. Reads are not entered
  // in `Appels`; only `Changer` writes there.
  bool LireServeurSecondaire(uint32_t ANumero, TypeServeurSecondaire& AServeur) override {
    if (!FBase->Secondaires->Existe(ANumero)) return false;
    AServeur = FBase->Secondaires->GetArticle(ANumero);
    return true;
  }
  // The number is ignored: one flag grants or denies the right for all servers at once.
  bool PeutModifier(uint32_t) override { return Administrateur; }
  RefPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire() override {
    // The controller is its own service, so changes made through this reference reach the same
    // base that `LireServeurSecondaire` reads. The cast selects one of the two interfaces the
    // class implements.
    return RefPtr<IServiceServeurSecondaire>(static_cast<IServiceServeurSecondaire*>(this));
  }
  // Worked out from the base at each call, so a port changed a moment earlier is taken into
  // account.
  std::vector<uint16_t> PortsUtilises(uint32_t N) override { return PortsUtilisesSurLePoste(FBase->Secondaires, N); }

  // Like the other setters served here, it passes `Changer` a name and a lambda that sets one
  // field. The name is the method's own without `Modifier` and `Donnees`; tests must use that
  // spelling in `Refuse` and when reading `Appels`.
  void ModifierAdresseIpEcouteDonnees(uint32_t N, const String& A) override {
    Changer(N, u"AdresseIpEcoute", [&](TypeParametresPublication& p) { p.AdresseIPEcoute = A; });
  }
  void ModifierPortTcpEcouteDonnees(uint32_t N, uint16_t A) override {
    Changer(N, u"PortTcpEcoute", [&](TypeParametresPublication& p) { p.PortTcpEcoute = A; });
  }
  void ModifierChiffre(uint32_t N, bool A) override {
    Changer(N, u"Chiffre", [&](TypeParametresPublication& p) { p.Chiffre = A; });
  }
  void ModifierRacine(uint32_t N, const String& A) override {
    Changer(N, u"Racine", [&](TypeParametresPublication& p) { p.Racine = A; });
  }
  // The whole list is replaced, not merged with the addresses already stored.
  void ModifierAdressesIpLocalesDonnees(uint32_t N, const std::vector<String>& A) override {
    Changer(N, u"AdressesIpLocales", [&](TypeParametresPublication& p) { p.AdressesIPLocale = A; });
  }
  void ModifierNomMachineLocaleDonnees(uint32_t N, const String& A) override {
    Changer(N, u"NomMachineLocale", [&](TypeParametresPublication& p) { p.NomMachineLocal = A; });
  }
  // The recorded name follows the method, not the field: `Refuse` must hold `UrlPublique`,
  // although the value goes to `AdressePublique`.
  void ModifierUrlPubliqueDonnees(uint32_t N, const String& A) override {
    Changer(N, u"UrlPublique", [&](TypeParametresPublication& p) { p.AdressePublique = A; });
  }
  // Not what the frame calls.
  void Creer(uint32_t, TypeGenreServeurSecondaire, const String&, const String&, uint32_t&) override { NonServi(); }
  // These overrides throw instead of doing nothing, so a frame that began to call one would be
  // noticed at once.
  void CreerAvecGUID(uint32_t, const String&, TypeGenreServeurSecondaire, const String&, const String&,
                     uint32_t&) override { NonServi(); }
  void ModifierNomPublie(uint32_t, const String&) override { NonServi(); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierPortTcpPublicDonnees(uint32_t, uint16_t) override { NonServi(); }
  void SupprimerAssociationPosteHote(uint32_t) override { NonServi(); }
  void Supprimer(uint32_t) override { NonServi(); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { NonServi(); }

  bool EstConnecte = true;
  bool Administrateur = true;
  // Compared for exact equality, so one setter at a time can be refused, and it stays refused
  // until the test changes this field.
  String Refuse;
  // Names in call order, refused calls included. Nothing here empties the list, so a test that
  // wants only the latest calls must clear it first.
  std::vector<String> Appels;

 private:
  template <typename F>
  void Changer(uint32_t N, const String& AAppel, F&& AChangement) {
    // Noted before the refusal is tested, so a test can tell a refused call from one that was
    // never made.
    Appels.push_back(AAppel);
    if (AAppel == Refuse) throw Exception(u"refusé par le contrôleur");
    // The change is made on a local copy and reaches the base only through `ModifierArticle`. A
    // refusal throws before this point and so leaves the stored record as it was.
    TypeServeurSecondaire s = FBase->Secondaires->GetArticle(N);
    AChangement(s.ParametresPublication);
    // A failed write becomes an exception, so the caller cannot take it for a success.
    if (!FBase->Secondaires->ModifierArticle(N, s)) throw Exception(u"article non modifié");
  }
  [[noreturn]] static void NonServi() { throw Exception(u"appel non servi par ce contrôleur d'essai"); }
  nvtest::TBaseUTIEssai* FBase;
};

}  // namespace essai_publication
