"""The game content generator: vehicles, paints, maps (see tools/gen_content.py)."""
