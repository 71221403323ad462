/*
 * Builds the descriptions from which a Windows service is installed. The common constructor keeps
 * the texts, dependencies and account it is given, and the getters return them. The standard
 * variant adds a ready-made title; the multi-server variant computes its identifier and command
 * line once, at construction, but its title at each call.
 */
#include "application/winservices/ImplParametresServiceNT.h"

#include "foundation/texts/Mathematique.h"
#include "platform/core/Format.h"
#include "platform/system/Processes.h"

namespace {

// A number the version lacks counts as 0, so a version holding only 7 is written "70" in
// identifiers and titles.
uint32_t NumeroVersion(const TypeVersion& AVersion, size_t AIndice) {
  return AIndice < AVersion.Numeros.size() ? AVersion.Numeros[AIndice] : 0;
}

// The server's name, refused when it holds a control character.
StringView NomServeurVerifie(StringView ANomServeur) {
  // A tab or a line feed is refused; blanks, quotes and an empty name pass.
  for (char16_t c : ANomServeur)
    if (c < 0x20 || c == 0x7F) throw Exception(Format(SNomServeurServiceInvalide, ANomServeur));
  return ANomServeur;
}

}  // namespace

String IdentifiantServiceMultiServeur(StringView APrefixeIdentifiant, const TypeVersion& AVersion,
                                      StringView ANomServeur) {
  // Prefix "Nv", version 7.2 and checksum 0x12345678 give "Nv72Service12345678". Changing this
  // format or the checksum changes the identifier obtained for the same server.
  return Format(u"%s%d%dService%x", APrefixeIdentifiant, NumeroVersion(AVersion, 0), NumeroVersion(AVersion, 1),
                TMethodesMathematique::Crc32_Old(ANomServeur));
}

String ParametresServiceMultiServeur(StringView ANomServeur) {
  // The leading blank keeps the option apart from whatever text it is appended to.
  return u" -Serveur " + QuoteCommandLineArgument(ANomServeur);
}

TParametresServiceNT::TParametresServiceNT(IEcouteurParametresServiceNT* AListener, StringView AIdentifiant,
                                           StringView ADescription, StringView AExecutable, StringView AParametres,
                                           std::vector<String> ADependances, const TypeLoginChiffre& ACompte,
                                           const TypeMotDePasseChiffre& AMotDePasse)
    : TAvecInterfaces(true),
      FListener(AListener),
      FIdentifiant(AIdentifiant),
      FDescription(ADescription),
      FExecutable(AExecutable),
      FParametres(AParametres),
      FDependances(std::move(ADependances)),
      FCompte(ACompte),
      FMotDePasse(AMotDePasse) {}

void TParametresServiceNT::Notifier(int32_t ACode, int32_t AValeur, StringView ATexte) {
  // Without a listener the notification is dropped silently.
  if (FListener) FListener->SurNotification(ACode, AValeur, ATexte);
}

TParametresServiceNTStd::TParametresServiceNTStd(IEcouteurParametresServiceNT* AListener, StringView AIdentifiant,
                                                 StringView ATitre, StringView ADescription, StringView AExecutable,
                                                 StringView AParametres, std::vector<String> ADependances,
                                                 const TypeLoginChiffre& ACompte,
                                                 const TypeMotDePasseChiffre& AMotDePasse)
    : TParametresServiceNT(AListener, AIdentifiant, ADescription, AExecutable, AParametres, std::move(ADependances),
                           ACompte, AMotDePasse),
      FTitre(ATitre) {}

// The name is checked while the base class's arguments are evaluated, so a refused name raises
// before any part of the object is built. The application information is also used there, before
// it is stored, and must not be null.
TParametresServicesNTMultiServeur::TParametresServicesNTMultiServeur(
    IInformationApplication* AInformationApplication, IEcouteurParametresServiceNT* AListener, StringView ANomServeur,
    StringView APrefixeIdentifiant, StringView APrefixeTitre, StringView ADescription, StringView AExecutable,
    std::vector<String> ADependances, const TypeLoginChiffre& ACompte, const TypeMotDePasseChiffre& AMotDePasse)
    : TParametresServiceNT(AListener,
                           IdentifiantServiceMultiServeur(APrefixeIdentifiant, AInformationApplication->GetVersion(),
                                                          NomServeurVerifie(ANomServeur)),
                           ADescription, AExecutable, ParametresServiceMultiServeur(ANomServeur),
                           std::move(ADependances), ACompte, AMotDePasse),
      FInformationApplication(AInformationApplication),
      FNomServeur(ANomServeur),
      FPrefixeTitre(APrefixeTitre) {}

// Computed on demand because the application's label comes from a pure virtual method, which a
// derived class supplies only once construction has passed this level. The version is read again
// each time, whereas the identifier keeps the one read at construction.
String TParametresServicesNTMultiServeur::GetTitre() {
  const TypeVersion version = FInformationApplication->GetVersion();
  return Format(u"%s %d%d %s (%x)", FPrefixeTitre, NumeroVersion(version, 0), NumeroVersion(version, 1),
                GetLibelleApplication(), TMethodesMathematique::Crc32_Old(FNomServeur));
}
