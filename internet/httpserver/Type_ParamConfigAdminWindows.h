// The request handed to the program relaunched elevated in its
// Windows-configuration mode, carried on the command line as a "CAW3" text:
// twenty items joined with ";" after each, ";" and "\" escaped by "\".
#pragma once

#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_RESOURCESTRING(SParametreIncorrect, u"Paramètre incorrect");

NV_ENUM(TypeAffichageConfigAdminWindows, cawServeurHttp, cawServices);
using TypeAffichagesConfigAdminWindows = TSet<TypeAffichageConfigAdminWindows>;

NV_ENUM(TypeGenreActionServiceWindows, GASW_Aucune, GASW_Creation, GASW_CreationDemarrage, GASW_Suppression,
        GASW_SuppressionServicesWindowsNorvane, GASW_Demarrage, GASW_Arret);

struct TypeParamGestionServiceWindows {
  TypeGenreActionServiceWindows Action = GASW_Aucune;
  String NomApplication, Identifiant, Titre, Description, Executable, LigneDeCommande, CritereTitre;
  std::vector<String> Dependances;
};

struct TypeParamConfigAdminWindows {
  bool ModeSilencieux = false;
  bool SansMessageReussite = false;
  TypeAffichagesConfigAdminWindows Affichages;
  String Titre;
  bool SignalementSvcMiseAJour = false;
  String DossierConfig;
  bool ChangerConfigHttpSysteme = false;
  String UrlAReserver;
  String FiltreReservations;
  String HotePourLiaisonSni;
  TypeParamGestionServiceWindows ServiceWindows;

  // The "CAW3" text.
  explicit operator String() const;
  // Raises "Paramètre incorrect" for a text of another shape, "Chaîne de
  // caractères tronquée" for a badly ended one, the conversion error for a
  // bad Boolean.
  static TypeParamConfigAdminWindows Depuis(StringView ATexte);
};
