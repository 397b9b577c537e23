"""The game's palette. docs/art.md lists the same values; change both together."""

# Brass: the game's signature metal, primary buttons, coins, trims.
BRASS = "#d4a72c"
BRASS_LIGHT = "#f2d27a"
BRASS_PALE = "#fbeab2"
BRASS_DARK = "#9a7416"
BRASS_DEEP = "#6e5110"

# Terracotta: roofs, warm walls, ribbons.
TERRA = "#c65f3f"
TERRA_LIGHT = "#e58a64"
TERRA_DARK = "#8f3d27"

# Cream: dialog paper, walls, light text.
CREAM = "#f6ecd4"
CREAM_LIGHT = "#fff9ea"
CREAM_DARK = "#e2cfa6"
CREAM_SHADE = "#c9b082"

# Moss green: grass, success, nature.
MOSS = "#6f9a4c"
MOSS_LIGHT = "#9cc26a"
MOSS_DARK = "#4a6b32"
MOSS_DEEP = "#34502a"

# Sky blue: secondary buttons, sky, glass.
SKY = "#6fb2dc"
SKY_LIGHT = "#b5dcf2"
SKY_PALE = "#e3f3fb"
SKY_DARK = "#3a7cab"
SKY_DEEP = "#285a80"

# Danger red: destructive buttons, warnings, marks that call for attention.
RED = "#d8463a"
RED_LIGHT = "#f07a62"
RED_DARK = "#9c2a22"

# Plum: the rarest box and the richest accents.
PLUM = "#8a4f9e"
PLUM_LIGHT = "#b57fc6"
PLUM_DARK = "#5b2f6c"

# Stone and slate: paving, locked land, towers.
STONE = "#b9ab98"
STONE_LIGHT = "#d8ccba"
STONE_DARK = "#8a7c6a"
SLATE = "#5f6f7e"
SLATE_LIGHT = "#8798a8"
SLATE_DARK = "#3f4b57"

# Wood.
WOOD = "#a4693a"
WOOD_LIGHT = "#c98d55"
WOOD_DARK = "#6d4323"

# Ink: every outline and text outline; never pure black.
INK = "#3b2718"
INK_SOFT = "#5a3f2a"

WHITE = "#ffffff"
SHADOW = "#2a1c10"   # used with opacity for ground shadows

# Window glow.
GLOW = "#ffe7a0"
GLOW_DARK = "#f2b74c"

# Outline width of pictures drawn at native size (UI units).
OUTLINE = 3
OUTLINE_THIN = 2
