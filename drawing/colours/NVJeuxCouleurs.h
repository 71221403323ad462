// The colour vocabulary of the user interface: the seventeen standard colour
// sets, the nine neutral greys, the theme colours (light or dark theme, read
// from the libraries' options at every call), the standard fonts of skinned
// screens, the state-to-colour selector of the grid and a developer's
// description of a colour. Colours are $00BBGGRR; clNone means "not set".
#pragma once

#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/forms/graphics/Font.h"

// The seventeen standard sets, in table order.
NV_ENUM(TypeJeuStandard, jcGris, jcNeutre, jcFramboise, jcFraise, jcCitrouille, jcMandarine, jcMure, jcLavande,
        jcPrune, jcBleu, jcBleuOcean, jcBleuCanard, jcEmeraude, jcFeuille, jcTaupe, jcChocolat, jcOstra);
// A standard set, its name in the language of the interface (GRIS and NEUTRE never change).
TJeuxCouleurs JeuCouleursStandard(TypeJeuStandard jeu);
// The seventeen, in table order (copies).
TNVJeuxCouleursArr JeuxCouleursStandards();

// The neutral greys, lightest first (grey 0 to grey 8).
inline constexpr forms::TColor GrisNeutres[9] = {0xF8F8F8, 0xF6F6F6, 0xEDEDED, 0xE2E2E2, 0xDCDBD9,
                                                 0xC5C5C5, 0x949494, 0x776E6B, 0x4B4B4B};

NV_ENUM(TypeFontName, fontDefault, fontSmall, fontChasseFixe);

// ---- Theme colours (the argument: see each)
bool ModeSombreActif();
forms::TColor CouleurGrisPale();
forms::TColor CouleurFondSaisie(bool lectureSeule);
forms::TColor CouleurTexte(bool principal);
forms::TColor CouleurPicto(bool normal);
forms::TColor CouleurBleuAccent();
// The coloured functions: `claire` asks for the light variant (always given in the dark theme).
forms::TColor CouleurGrise(bool claire);
forms::TColor CouleurOrange(bool claire);
forms::TColor CouleurRouge(bool claire);
forms::TColor CouleurVerte(bool claire);
forms::TColor CouleurBleue(bool claire);
forms::TColor CouleurBleuClair(bool claire);
forms::TColor CouleurSelection();
// A list's selection while another control has the focus (its text: CouleurTexteSelection).
forms::TColor CouleurSelectionInactive();
forms::TColor CouleurTexteSelection();
forms::TColor CouleurTexteSecondaire();
forms::TColor CouleurMenu();
forms::TColor CouleurBordure();
forms::TColor CouleurTexteFort();
forms::TColor CouleurFond();
forms::TColor CouleurFondPanneau();
forms::TColor CouleurNeutreMoyenne();
forms::TColor CouleurFondControle();

// ---- Fonts (a missing font is ignored)
// Face "Arial", the size in points, the style, the colour and the default character set, in that order.
void InitFont(forms::TFont* font, forms::TFontStyles style, int size, forms::TColor color);
// Arial 8, regular, in the main text colour.
void InitDefaultFont(forms::TFont* font);
// Arial 8 bold; clWindowText becomes the main text colour.
void InitBoldFont(forms::TFont* font, forms::TColor color);
// Arial 9, regular, clWindowText.
void InitFontTaille9(forms::TFont* font);
// Arial, regular, main text colour, at the size of the list font level.
void InitListFont(forms::TFont* font);
// The level of the lists' font (always 0: 8 points).
int NiveauPoliceListe();
// The point size of a level: 8, 9, 10, 11 for levels 0 to 3 (the level
// modulo 256; a level beyond the table gives its last size).
int TaillePoliceNiveau(int niveau);

// ---- The grid's state colours
// A set of the elements 1 to 4: bit k for element k.
using TEtatsCouleur = uint8_t;
constexpr TEtatsCouleur EtatCouleur(int element) { return static_cast<TEtatsCouleur>(1u << element); }
// Eight colours in two halves of four: element 4 picks the first half,
// then element 2 the first colour, else 3 the second, else 1 the third,
// else the fourth.
forms::TColor CouleurSelonEtat(TEtatsCouleur etats, const forms::TColor (&table)[8]);

// "%s %s": the colour's notation and the standard set and shade that hold it
// ("[JCFramboise] Claire"), or the neutral grey, or nothing.
String DescriptionCouleur(forms::TColor couleur);
