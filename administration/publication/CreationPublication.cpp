/*
 * Creates a publication through the controller's service, choosing its URL root and default name
 * from the server kind. An empty name is filled by probing the secondary servers table until a
 * free one is found. After a failure the same lookup decides which reason is shown. The
 * window-size helpers at the end are independent of this.
 */
#include "administration/publication/CreationPublication.h"

#include "administration/entities/I_EcransAdministration.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/core/Format.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

String RacineUrlPublication(TypeGenreServeurSecondaire AGenre) {
  switch (AGenre) {
    case GSS_ServeurHttp:
      return u"ts";
    case GSS_ServeurServiceWeb:
      return u"tssw";
    default:
      return {};
  }
}

String SuffixeNomPublication(TypeGenreServeurSecondaire AGenre) {
  switch (AGenre) {
    case GSS_ServeurHttp:
      return u"NET";
    case GSS_ServeurServiceWeb:
      return u"SW";
    case GSS_ClientEchangeData:
      return u"DATA";
    default:
      return {};
  }
}

String NomParDefautPublication(IAccesBaseUtilisateursPublication* ABase, uint32_t ANumeroServeurDonnees,
                               TypeGenreServeurSecondaire AGenre) {
  const String nomSysteme = ABase->GetServeursDonnees()->GetArticle(ANumeroServeurDonnees).NomSysteme;
  const String suffixe = SuffixeNomPublication(AGenre);
  const String base = suffixe.empty() ? String() : nomSysteme + u" - " + suffixe;
  String nom = base;
  // Each try is rebuilt from the base, so the third is "SRV1 - SW (2)" and not "SRV1 - SW (1)
  // (2)".
  for (int64_t compteur = 1;
       ABase->GetServeursSecondaires()->NumeroDeServeurGenreNom(ANumeroServeurDonnees, AGenre, nom) != 0; ++compteur)
    nom = Format(u"%s (%d)", base, compteur);
  return nom;
}

uint32_t CreerPublication(IAccesBaseUtilisateursPublication* ABase, uint32_t ANumeroServeurDonnees,
                          TypeGenreServeurSecondaire AGenre, const String& ANom) {
  // Declared outside the try so that the handler looks up the name really attempted, a generated
  // default included.
  String nom = ANom;
  try {
    if (nom.empty()) nom = NomParDefautPublication(ABase, ANumeroServeurDonnees, AGenre);
    uint32_t numero = 0;
    ABase->GetServiceServeurSecondaire()->Creer(ANumeroServeurDonnees, AGenre, nom, RacineUrlPublication(AGenre),
                                                numero);
    return numero;
  } catch (const EAbort&) {
    // An abort passes through without a message and is not turned into a 0 result.
    throw;
  } catch (const Exception& e) {
    const bool nomPris =
        ABase->GetServeursSecondaires()->NumeroDeServeurGenreNom(ANumeroServeurDonnees, AGenre, nom) != 0;
    EcransAdministration()->AfficherInformation(nomPris ? LoadResString(SPublicationExisteDeja) : e.Message(),
                                                LoadResString(SCreationImpossible));
    return 0;
  }
}

// Scales in proportion to the resolution: at 144 pixels per inch the minimum is 1125 high by 1665
// wide.
int32_t HauteurMinFenetre(int32_t APpi) { return ScaleByPPI(750, APpi); }
int32_t LargeurMinFenetre(int32_t APpi) { return ScaleByPPI(1110, APpi); }
