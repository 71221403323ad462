/*
 * Sends one mail to the sender's own address with the settings being edited, and gives the outcome
 * as a result. The settings are duplicated, marked as confirmed and checked, then the manager
 * makes from them the sending method, the converter and the protection. The mail is composed only
 * once this second group has been checked too.
 */
#include "internet/sending/TestParametresSMTP.h"

#include "application/information/I_InformationApplication.h"
#include "communication/network/ParametresReseau.h"
#include "internet/sending/EnvoiCourriersHtml.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/objects/Resultat.h"

TTestParametresSMTP::TTestParametresSMTP(IInformationApplication* AInformationApplication)
    : FParametresSmtp(TypeParametresSmtp::ParDefaut()), FInformationApplication(AInformationApplication) {}

TTestParametresSMTP::~TTestParametresSMTP() = default;

RefPtr<IResultat> TTestParametresSMTP::Tester(ICallbackEMail* ACallback) {
  try {
    // The settings under test count as confirmed, in this copy only.
    TypeParametresSmtp parametres = FParametresSmtp.Dupliquer();
    TypeInfoExpediteurSmtp identite = parametres.GetInfoExpediteur();
    identite.Confirmes = true;
    // The changed identity is put back into the copy, and the configuration marked as well, before
    // Verifier looks at them.
    parametres.ComptesExpediteur.AjouterInfoExpediteur(identite);
    parametres.ConfigSmtp.Confirmes = true;
    parametres.Verifier();

    // The manager has no default. If the caller did not set one, this exception becomes the error
    // result through the catch below.
    if (!FGestionnaireMethodeEnvoiEMail) throw Exception(SParametresEnvoiEMailIncomplets);
    TypeParametresEmail parametresEmail;
    parametresEmail.MethodeEnvoiEMail = FGestionnaireMethodeEnvoiEMail->CreerMethodeEnvoi(parametres);
    parametresEmail.ConvertisseurEMail = FGestionnaireMethodeEnvoiEMail->CreerConvertisseur(parametres);
    parametresEmail.ProtectionEnvoi = FGestionnaireMethodeEnvoiEMail->CreerProtectionEnvoi(parametres);
    parametresEmail.Verifier();

    const String nomProduit = FInformationApplication->GetNomProduit();
    const String nomEtVersion = FInformationApplication->LibelleApplication(4, {});
    const String objet = Format(LoadResString(SObjetTestEnvoiEMail), {LowerCase(GetNomHoteComplet()), nomEtVersion});

    TEnvoiCourriersHtml envoi(nomProduit, nomEtVersion, false);
    TCourrierHtml* courrier = envoi.AjouterCourrierHtml();
    courrier->AjouterDestinataireDeGenre(identite.NomEtAdresse, gdeDirect);
    courrier->SetObjet(objet);
    courrier->SetContenuHtml(
        Format(LoadResString(SModeleHtmlTestEnvoiEMail), {objet, LoadResString(SCorpsTestEnvoiEMail)}));
    return envoi.EnvoyerTout(parametresEmail, false, FTraceur, true, ACallback);
  } catch (const Exception& e) {
    // Only Exception and its descendants become a result; anything else thrown goes through to the
    // caller.
    return TErreur::Creer(e.Message());
  }
}
