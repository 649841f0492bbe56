"""placeholder while building"""

def build(reg):
    pass
