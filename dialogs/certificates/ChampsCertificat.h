// The texts the certificate windows show: a certificate's fields as a list of
// names and values, its dates, its thumbprint, its usages.
#pragma once

#include <utility>
#include <vector>

#include "communication/security/Certificat.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SCertDelivreA, u"Délivré à :");
NV_RESOURCESTRING(SCertDelivrePar, u"Délivré par :");
NV_RESOURCESTRING(SCertSujet, u"Sujet :");
NV_RESOURCESTRING(SCertNomConvivial, u"Nom convivial :");
NV_RESOURCESTRING(SCertValidite, u"Valide du :");
NV_RESOURCESTRING(SCertValiditeTexte, u"%s au %s");
NV_RESOURCESTRING(SCertUsagesCle, u"Utilisation de la clé :");
NV_RESOURCESTRING(SCertUsagesEtendus, u"Rôles prévus :");
NV_RESOURCESTRING(SCertEmpreinte, u"Empreinte numérique (SHA-1) :");
NV_RESOURCESTRING(SCertAucun, u"<Aucun>");
NV_RESOURCESTRING(SCertSansRestriction, u"<Aucune restriction>");
NV_RESOURCESTRING(SCertTousRoles, u"Tous les rôles");
NV_RESOURCESTRING(SCertClePrivee, u"Vous avez une clé privée qui correspond à ce certificat.");
NV_RESOURCESTRING(SCertExpire, u"Ce certificat a expiré ou n'est pas encore valide.");

struct TypeChampCertificat {
  String Nom;
  String Valeur;
};

// The names a person reads: the common name (else the organisation, else the whole name).
String NomSujetAffiche(ICertificat& certificat);
String NomEmetteurAffiche(ICertificat& certificat);
// "dd/mm/yyyy" of a date in milliseconds since 1601-01-01 UTC.
String DateCertificat(int64_t ms);
// The thumbprint as 20 pairs of upper-case hexadecimal digits separated by blanks.
String EmpreinteEnTexte(ICertificat& certificat);
String UsagesCleEnTexte(const TypeUsagesCle& usages);
String UsagesEtendusEnTexte(const TypeUsagesEtendus& usages);
// The fields shown, in order.
std::vector<TypeChampCertificat> ChampsCertificat(ICertificat& certificat);
// Whether `maintenantMs` falls within the validity dates.
bool CertificatEnCoursDeValidite(ICertificat& certificat, int64_t maintenantMs);
// One line of the chooser's list: issued to, issued by, end of validity, friendly name.
String LigneChoixCertificat(ICertificat& certificat);
