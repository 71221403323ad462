// Anchors the nv_platform_locale library, whose units live in platform/locale/.
